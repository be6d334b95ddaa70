#pragma once

#include "platform/core/Math.h"

namespace rs {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// What OnCollisionEnter receives: the other side of the contact. `normal` points from the other
// collider towards the receiving one; `relativeVelocity` is the receiver's velocity minus the
// other's, just before they met. Valid only during the call.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr; // the other collider's attached rigid body, if any
    Transform* transform = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 relativeVelocity{0.0f};
};

} // namespace rs
