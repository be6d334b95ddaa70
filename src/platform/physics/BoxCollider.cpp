/*
 * Describes a box to the physics world. Each setter stores its field and then reports the change
 * through the base class, while BuildShape turns the fields and the object's scale into the shape.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Log.h"

#include <cmath>

namespace rs {

void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}

bool BoxCollider::BuildShape(const Vec3& scale, ShapeDesc& shape) const {
    // A mirrored scale gives a negative product; the absolute value keeps the box's extent.
    const Vec3 size = glm::abs(size_ * scale);
    // Written as a negated test so that NaN fails too; the sum catches an infinite side.
    if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f) || !std::isfinite(size.x + size.y + size.z)) {
        Log::Error(gameObject().Path() + ": BoxCollider.size must be positive (after scale)");
        return false;
    }
    shape = ShapeDesc::Box(size, center_ * scale);
    return true;
}

void BoxCollider::Register(TypeBuilder<BoxCollider>& type) {
    type.Inherit<Collider>()
        .Property("center", &BoxCollider::center, &BoxCollider::SetCenter,
                  "Centre of the box, metres in the object's frame.")
        .Property("size", &BoxCollider::size, &BoxCollider::SetSize, "Size of the box, metres (x, y, z).");
}

} // namespace rs
