/*
 * Adds random offsets to the current local position while time is left; a remainder below zero is
 * reset to 0 on the following frame.
 */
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
    type.Field("shakeDuration", &CameraShake::shakeDuration).Field("shakeAmount", &CameraShake::shakeAmount);
}

} // namespace rs
