#pragma once

#include "platform/core/Math.h"

#include <cstdint>

namespace rs {

enum class PhysicsEventType { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// One contact event of a step. `userA` < `userB`. For collisions, `point` and `normal` come from the
// deepest contact point (normal on B, pointing towards A) and `relativeVelocity` is A's linear
// velocity minus B's, both taken before the step. `endedByRemoval` marks a TriggerExit produced
// because one side was disabled or destroyed rather than because the two moved apart.
struct PhysicsEvent {
    PhysicsEventType type = PhysicsEventType::TriggerEnter;
    uint32_t userA = 0;
    uint32_t userB = 0;
    bool endedByRemoval = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 relativeVelocity{0.0f};
};

} // namespace rs
