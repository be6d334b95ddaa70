#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Jolts the camera while shakeDuration > 0: every frame a random point of the unit sphere × shakeAmount
// is added to the local position and the frame time taken off shakeDuration, which then ends at
// exactly 0. Start a shake by writing shakeDuration (0.2 when a squad member is hit).
class CameraShake : public Component {
public:
    float shakeDuration = 0.0f; // seconds of game time left
    float shakeAmount = 0.7f;   // world units, largest jolt per frame

    // An explosion reaching `radius` around `centre`: the main camera's shake runs for kExplosionSeconds
    // when the squad (the steered squad object) stands within that reach plus kNearSquad metres, hit
    // or not. Returns whether it shook.
    static bool ExplosionAt(const Vec3& centre, float radius);
    static constexpr float kNearSquad = 8.0f;
    static constexpr float kExplosionSeconds = 0.25f;

    void Update() override;

    static void Register(TypeBuilder<CameraShake>& type);
};

} // namespace rs
