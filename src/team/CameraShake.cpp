/*
 * Jolts the camera by random offsets while a countdown lasts. ExplosionAt decides from the squad's
 * distance whether to raise that countdown on the component found from the main camera upward, and
 * Update spends it frame by frame.
 */
#include "team/CameraShake.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "team/TeamController.h"

#include <algorithm>

namespace rs {

bool CameraShake::ExplosionAt(const Vec3& centre, float radius) {
    const TeamController* squad = TeamController::instance();
    Camera* camera = Camera::main();
    if (!squad || !camera)
        return false;
    const Vec3 at = squad->transform().position();
    const float reach = std::max(radius, 0.0f) + kNearSquad;
    // Height is left out, so only the ground distance counts. Both sides are compared squared:
    // radius 4 gives a reach of 12 and a limit of 144.
    const Vec3 apart{at.x - centre.x, 0.0f, at.z - centre.z};
    if (glm::dot(apart, apart) > reach * reach)
        return false;
    CameraShake* shake = camera->GetComponentInParent<CameraShake>();
    if (!shake)
        return false;
    // Taking the larger value keeps a longer shake from being cut short, and explosions close
    // together do not add up.
    shake->shakeDuration = std::max(shake->shakeDuration, kExplosionSeconds);
    return true;
}

void CameraShake::Update() {
    if (shakeDuration > 0.0f) {
        transform().SetLocalPosition(transform().localPosition() + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime();
    } else {
        // The last subtraction can go below zero: 0.01 left minus a frame of 0.016 gives -0.006,
        // which the next frame clears here.
        shakeDuration = 0.0f;
    }
}

void CameraShake::Register(TypeBuilder<CameraShake>& type) {
    type.Field("shakeDuration", &CameraShake::shakeDuration,
               "Seconds of shaking left; hits and explosions set it while playing.", {0})
        .Field("shakeAmount", &CameraShake::shakeAmount, "Metres of the largest jolt per frame; 0.2 to 1.",
               {0});
}

} // namespace rs
