/*
 * Describes an upright capsule to the physics world. Setters store what they are given and report
 * the change; limits are applied only in BuildShape, once the scale is known, so the getters
 * return the unclamped values.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

#include <cmath>

namespace rs {

void CapsuleCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

bool CapsuleCollider::BuildShape(const Vec3& scale, ShapeDesc& shape) const {
    const Vec3 s = glm::abs(scale);
    // A capsule's cross-section stays round, so an uneven scale takes the larger side: radius 0.5
    // at scale (3, 1, 2) becomes 1.5.
    const float radius = radius_ * std::max(s.x, s.z);
    const float height = height_ * s.y;
    if (!(radius > 0.0f) || !(height > 0.0f) || !std::isfinite(radius + height)) {
        Log::Error(gameObject().Path() +
                   ": CapsuleCollider radius and height must be positive (after scale)");
        return false;
    }
    // With that radius and a height of 2 the total is raised to 3, where the two caps meet. The
    // centre keeps the scale's sign, so mirroring moves it across the origin.
    shape = ShapeDesc::Capsule(radius, std::max(height, 2.0f * radius), center_ * scale);
    return true;
}

void CapsuleCollider::Register(TypeBuilder<CapsuleCollider>& type) {
    type.Inherit<Collider>()
        .Property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter,
                  "Centre of the capsule, metres in the object's frame.")
        .Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius,
                  "Metres of the capsule's radius; 0.2 to 0.6 for fighters.")
        .Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight,
                  "Metres from end to end, caps included; at least twice the radius.");
}

} // namespace rs
