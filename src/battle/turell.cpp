/*
 * Aims in two stages each frame: the whole object turns level towards the target, then the gun
 * found by Start tilts to point straight at it. Without the gun the base still turns.
 */
#include "battle/turell.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace rs {

void turell::Start() {
    if (Transform* gun = transform().Find("tower_weapon/Bazooka")) {
        Bazooka = &gun->gameObject();
    } else {
        Log::Error("turell on '" + gameObject().Path() + "': missing child \"tower_weapon/Bazooka\"");
    }
}

void turell::Update() {
    GameObject* aim = target.Get();
    if (!aim) {
        return;
    }
    const Vec3 at = aim->transform().position();
    const Vec3 from = transform().position();
    const Vec3 flat{at.x - from.x, 0.0f, at.z - from.z};
    // A target straight above or below leaves no level direction, so the last heading is kept.
    if (glm::length(flat) > math::kEpsilon) {
        transform().SetRotation(math::LookRotation(flat, math::kUp));
    }
    if (GameObject* gun = Bazooka.Get()) {
        // Measured after the base has turned, since that turn can move the gun.
        const Vec3 dir = at - gun->transform().position();
        if (glm::length(dir) > math::kEpsilon) {
            gun->transform().SetRotation(math::LookRotation(dir, math::kUp));
        }
    }
}

void turell::Register(TypeBuilder<turell>& type) {
    type.Field("target", &turell::target, "The object the turret part turns to.");
}

} // namespace rs
