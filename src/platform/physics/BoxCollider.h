#pragma once

#include "platform/physics/Collider.h"

namespace rs {

// A box of `size` centred on `center`, both in the object's local frame.
class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

    bool BuildShape(const Vec3& scale, ShapeDesc& shape) const override;
    static void Register(TypeBuilder<BoxCollider>& type);

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

} // namespace rs
