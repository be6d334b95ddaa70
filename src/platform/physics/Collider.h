#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>

namespace rs {

class PhysicsSystem;
class Rigidbody;

// Base of the colliders. A collider belongs to the Rigidbody on its own object or, failing that, on
// the nearest ancestor; without one it is static and follows its transform. The first enabled
// collider of a rigid body carries the body's motion and mass; its other colliders are moved with
// the body's object (kinematically) and never touch the body's own colliders. Sizes are scaled by
// the object's lossy scale. The component's enabled flag (and its object's activity) switches the
// collider in and out of the physics world.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    PhysicsMaterial material() const { return material_; }
    void SetMaterial(PhysicsMaterial material);

    // World-space box around the collider as the physics world last placed it (empty when the
    // collider is not in the world).
    Aabb bounds() const;
    // The point of bounds() nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& point) const;
    Vec3 ClosestPointOnBounds(const Vec3& point) const { return ClosestPoint(point); }
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape at this lossy scale; false (with an error naming the object) when it cannot be made.
    virtual bool BuildShape(const Vec3& scale, ShapeDesc& shape) const = 0;

    static void Register(TypeBuilder<Collider>& type);

protected:
    // Setters of the shape's fields call this so that the physics world picks up the change.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    bool isTrigger_ = false;
    PhysicsMaterial material_;

    // Kept by the physics system.
    PhysicsHandle handle_;
    Rigidbody* rigidbody_ = nullptr;
    bool primary_ = false;
    uint64_t syncedVersion_ = 0;
    Vec3 syncedScale_{1.0f};
    int syncedLayer_ = 0;
};

} // namespace rs
