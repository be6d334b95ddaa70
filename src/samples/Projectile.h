#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Sample behaviour for the demonstration scenes: a kinematic trigger body flying at a constant
// velocity, which counts what it passes through (shown by --dump) and stops at its first hit.
class Projectile : public Component {
public:
    Vec3 velocity{0.0f, 0.0f, 20.0f};
    int hits = 0;
    std::string lastHit;

    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    static void Register(TypeBuilder<Projectile>& type);
};

} // namespace rs
