/*
 * Decides each frame whether a bot's rocket launcher may fire. Update first rules out a bot that
 * is dead, disabled or still asleep and a launcher that is empty or busy, then checks distance and
 * heading to the object Target picks, and finally calls Fire. The targets come from
 * EnemyController, so this code chooses none itself.
 */
#include "battle/BotLauncher.h"

#include "battle/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "weapons/launcher/WeaponManager.h"

#include <glm/geometric.hpp>

namespace rs {

void BotLauncher::Register(TypeBuilder<BotLauncher>& type) {
    type.Field("fireRadius", &BotLauncher::fireRadius,
               "Metres within which the bot fires its launcher at its target; 8 to 20.", {0})
        .Field("fireAngle", &BotLauncher::fireAngle,
               "Degrees the target may stand off the bot's forward axis and still be fired at; 5 to 45.",
               {0, 180});
}

void BotLauncher::Awake() {
    controller_ = GetComponent<EnemyController>();
    launcher_ = GetComponent<WeaponManager>();
    if (!controller_ || !launcher_) {
        Log::Error("BotLauncher on '" + gameObject().Path() +
                   "': needs an EnemyController and a WeaponManager on the same object");
    }
}

GameObject* BotLauncher::Target() const {
    const EnemyController* bot = controller_.Get();
    if (bot == nullptr) {
        return nullptr;
    }
    if (GameObject* attacked = bot->CurrentDamageTarget()) {
        return attacked;
    }
    const Decision& plan = bot->GlobalTarget();
    return plan.Alive() ? &plan.target->transform->gameObject() : nullptr;
}

void BotLauncher::Update() {
    EnemyController* bot = controller_.Get();
    WeaponManager* launcher = launcher_.Get();
    if (bot == nullptr || launcher == nullptr || !bot->enabled() || bot->IsDead() ||
        !bot->huntModeActivated || !launcher->HasAmmo() || launcher->isShooting()) {
        return;
    }
    GameObject* target = Target();
    if (target == nullptr || !target->activeInHierarchy()) {
        return;
    }
    const Vec3 from = transform().position();
    const Vec3 to = target->transform().position();
    // Height is left out: with a radius of 14, a target 10 metres away on the ground and 12 metres
    // higher is still in range.
    const Vec3 flat{to.x - from.x, 0.0f, to.z - from.z};
    if (glm::length(flat) > fireRadius) {
        return;
    }
    const Vec3 forward = transform().forward();
    const Vec3 heading{forward.x, 0.0f, forward.z};
    // A target straight above or below gives no ground direction, so the angle test is skipped for
    // it. The negated comparison also turns down an angle that is not a number.
    if (glm::length(flat) > math::kEpsilon && !(math::Angle(heading, flat) <= fireAngle)) {
        return;
    }
    // Fire is called either way; the count rises just when the cooldown timer has already reached
    // shootCooldown.
    if (launcher->cooldownTimer >= launcher->shootCooldown) {
        ++volleys_;
    }
    launcher->Fire();
}

} // namespace rs
