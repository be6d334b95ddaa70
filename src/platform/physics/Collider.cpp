/*
 * Connects a collider component to the current physics system. Enabling and disabling are passed
 * on to it, and field changes too while the handle is valid. The handle also leads to the world's
 * bounds, so queries depend on what the system last stored there.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsMaterialCodec.h"
#include "platform/physics/PhysicsSystem.h"

namespace rs {

void Collider::SetIsTrigger(bool isTrigger) {
    isTrigger_ = isTrigger;
    ShapeChanged();
}

void Collider::SetMaterial(PhysicsMaterial material) {
    material_ = material;
    ShapeChanged();
}

Aabb Collider::bounds() const {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr || !system->world().IsValid(handle_)) {
        return {};
    }
    return system->world().GetBounds(handle_);
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    // Measured against the world box, not the shape itself: for a rotated collider the result can
    // lie off its surface.
    return bounds().ClosestPoint(point);
}

Rigidbody* Collider::attachedRigidbody() const {
    return rigidbody_;
}

void Collider::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        system->ColliderEnabled(*this);
    }
}

void Collider::OnDisable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        system->ColliderDisabled(*this);
    }
}

void Collider::ShapeChanged() {
    // Without a valid handle there is nothing to update; the new value simply stays in its field.
    if (handle_.valid()) {
        if (PhysicsSystem* system = PhysicsSystem::Current()) {
            system->ColliderChanged(*this);
        }
    }
}

void Collider::Register(TypeBuilder<Collider>& type) {
    type.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger,
                  "A trigger: reports what enters and leaves, blocks nothing.")
        .Property("material", &Collider::material, &Collider::SetMaterial,
                  "Friction and bounce of the surface.");
}

} // namespace rs
