/*
 * Keeps a sphere's centre and radius, and BuildShape() turns them into a shape description under
 * the object's scale. Both setters store the value before they call ShapeChanged().
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Log.h"

#include <cmath>

namespace rs {

void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

bool SphereCollider::BuildShape(const Vec3& scale, ShapeDesc& shape) const {
    // Without abs a mirrored axis could shrink or negate the radius: scale (-2, 1, 1) with radius
    // 0.5 gives 1.
    const Vec3 s = glm::abs(scale);
    const float radius = radius_ * std::max({s.x, s.y, s.z});
    // The negated test also catches NaN; on failure `shape` stays untouched.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(gameObject().Path() + ": SphereCollider.radius must be positive (after scale)");
        return false;
    }
    shape = ShapeDesc::Sphere(radius, center_ * scale);
    return true;
}

void SphereCollider::Register(TypeBuilder<SphereCollider>& type) {
    type.Inherit<Collider>()
        .Property("center", &SphereCollider::center, &SphereCollider::SetCenter,
                  "Centre of the sphere, metres in the object's frame.")
        .Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius,
                  "Metres of the sphere's radius.");
}

} // namespace rs
