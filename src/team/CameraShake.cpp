#include "team/CameraShake.h"

#include "platform/Random.h"
#include "platform/Time.h"

namespace rs {

void CameraShake::Update() {
    if (shakeDuration > 0.0f) {
        transform().SetLocalPosition(transform().localPosition() + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime();
    } else {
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
