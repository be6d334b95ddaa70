#pragma once

#include "platform/physics/Collider.h"

namespace rs {

// A capsule along the local y axis; `height` is the total height, caps included (raised to
// 2·radius when smaller). The radius follows the larger of the x and z scales, the height the y scale.
class CapsuleCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);

    bool BuildShape(const Vec3& scale, ShapeDesc& shape) const override;
    static void Register(TypeBuilder<CapsuleCollider>& type);

private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

} // namespace rs
