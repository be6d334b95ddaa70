/*
 * Carries a component's mass, drag, freeze and motion settings to the physics simulation and
 * exposes the simulated body's velocity and pose. Setting changes are stored in fields first, then
 * announced through Changed(), which reaches the physics system only once the component is
 * registered. Velocity, pose and force calls instead look up the body of the primary collider on
 * every call and go straight to the world. While no such body exists, velocities are held in
 * pending fields, poses fall back to the transform, and forces are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

#include <cmath>

namespace rs {

namespace {

// The collider's instance id serves as the world's user id, so the body is found afresh on each
// call and no handle is kept that could go stale. Returns null without a current system, a primary
// collider or a body under that id; callers may use `handle` only when the result is non-null.
PhysicsWorld* WorldOf(const Collider* primary, PhysicsHandle& handle) {
    PhysicsSystem* system = PhysicsSystem::Current();
    if (system == nullptr || primary == nullptr) {
        return nullptr;
    }
    handle = system->world().Find(static_cast<uint32_t>(primary->GetInstanceID()));
    return handle.valid() ? &system->world() : nullptr;
}

} // namespace

void Rigidbody::SetMass(float mass) {
    // The negated comparison also catches NaN, for which `mass > 0` is false; isfinite then stops
    // infinity. A refused value leaves the old mass in place and announces nothing.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error(gameObject().Path() + ": Rigidbody.mass must be positive");
        return;
    }
    mass_ = mass;
    Changed();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    isKinematic_ = isKinematic;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    Changed();
}

void Rigidbody::SetFreezeRotationX(bool freeze) {
    freeze_.x = freeze;
    Changed();
}

void Rigidbody::SetFreezeRotationY(bool freeze) {
    freeze_.y = freeze;
    Changed();
}

void Rigidbody::SetFreezeRotationZ(bool freeze) {
    freeze_.z = freeze;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Sets the three axes together so that a single Changed() covers them.
    freeze_ = {freeze, freeze, freeze};
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    // Zero is accepted here, unlike for mass, and means no damping.
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Error(gameObject().Path() + ": Rigidbody.drag must be >= 0");
        return;
    }
    drag_ = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!(angularDrag >= 0.0f) || !std::isfinite(angularDrag)) {
        Log::Error(gameObject().Path() + ": Rigidbody.angularDrag must be >= 0");
        return;
    }
    angularDrag_ = angularDrag;
    Changed();
}

Vec3 Rigidbody::velocity() const {
    PhysicsHandle h;
    PhysicsWorld* world = WorldOf(primary_, h);
    return world != nullptr ? world->GetVelocity(h) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vec3& velocity) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        world->SetVelocity(h, velocity);
    } else {
        // Kept so that velocity() returns the value just set even though no body exists yet.
        pendingVelocity_ = velocity;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    PhysicsHandle h;
    PhysicsWorld* world = WorldOf(primary_, h);
    return world != nullptr ? world->GetAngularVelocity(h) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        world->SetAngularVelocity(h, angularVelocity);
    } else {
        pendingAngularVelocity_ = angularVelocity;
    }
}

Vec3 Rigidbody::position() const {
    PhysicsHandle h;
    PhysicsWorld* world = WorldOf(primary_, h);
    // The world's pose belongs to the object carrying the primary collider. When that is a child,
    // its pose differs from this object's, so the transform answers instead. The null test must
    // come first, since a non-null world also proves that primary_ can be dereferenced.
    return world != nullptr && &primary_->gameObject() == &gameObject() ? world->GetPosition(h)
                                                                        : transform().position();
}

Quat Rigidbody::rotation() const {
    PhysicsHandle h;
    PhysicsWorld* world = WorldOf(primary_, h);
    return world != nullptr && &primary_->gameObject() == &gameObject() ? world->GetRotation(h)
                                                                        : transform().rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        world->MovePosition(h, position);
    } else {
        // With no body there is no step to wait for, so the transform moves at once.
        transform().SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        world->MoveRotation(h, rotation);
    } else {
        transform().SetRotation(rotation);
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        // Without a body the force is lost, not queued, so calling this before the body exists has
        // no later effect.
        world->AddForce(h, force, mode);
    }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius) {
    PhysicsHandle h;
    if (PhysicsWorld* world = WorldOf(primary_, h)) {
        // With force 10 and radius 4, a body whose bounds are 1 unit away gets 10 × (1 − 1/4) =
        // 7.5; a radius of 0 or less gives the full 10 at any distance.
        world->AddExplosionForce(h, force, position, radius);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        system->RigidbodyEnabled(*this);
    }
}

void Rigidbody::Changed() {
    // Before registration the setters only fill the fields, which the physics system, as a friend,
    // can read later.
    if (!registered_) {
        return;
    }
    if (PhysicsSystem* system = PhysicsSystem::Current()) {
        system->RigidbodyChanged(*this);
    }
}

// Properties are bound to the setters, not the fields, so values written through them pass the
// same range checks and reach Changed(). Velocity and pose are not registered.
void Rigidbody::Register(TypeBuilder<Rigidbody>& type) {
    type.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass, "Kilograms; 1 to 5 for fighters.")
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic,
                  "Moved by code, not by forces (the squad object, towers).")
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity, "Falls under gravity.")
        .Property("freezeRotationX", &Rigidbody::freezeRotationX, &Rigidbody::SetFreezeRotationX,
                  "Forces never tip the body about x (fighters stay upright).")
        .Property("freezeRotationY", &Rigidbody::freezeRotationY, &Rigidbody::SetFreezeRotationY,
                  "Forces never turn the body about y.")
        .Property("freezeRotationZ", &Rigidbody::freezeRotationZ, &Rigidbody::SetFreezeRotationZ,
                  "Forces never tip the body about z.")
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag,
                  "Share of the speed lost per second to air; 0 to 5.")
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag,
                  "Share of the spin lost per second; 0 to 5.");
}

} // namespace rs
