#pragma once

#include "platform/physics/Collider.h"

namespace rs {

// A sphere; under a non-uniform scale the radius follows the largest axis.
class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

    bool BuildShape(const Vec3& scale, ShapeDesc& shape) const override;
    static void Register(TypeBuilder<SphereCollider>& type);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace rs
