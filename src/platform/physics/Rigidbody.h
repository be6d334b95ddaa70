#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/physics/PhysicsTypes.h"

namespace rs {

class Collider;
class PhysicsSystem;

// Rigid-body motion for the colliders on this object and below it (see Collider). Dynamic unless
// isKinematic: a kinematic body is moved only by MovePosition / MoveRotation or its transform.
// Writing the transform of any body teleports it at the next physics step (or query); after each
// step the physics system writes the pose of dynamic and kinematic bodies back to the transform.
// Velocities are in world units per second, angular velocity in radians per second.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float mass); // > 0
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool isKinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool freezeRotationX() const { return freeze_.x; }
    void SetFreezeRotationX(bool freeze);
    bool freezeRotationY() const { return freeze_.y; }
    void SetFreezeRotationY(bool freeze);
    bool freezeRotationZ() const { return freeze_.z; }
    void SetFreezeRotationZ(bool freeze);
    // All three rotation axes.
    void SetFreezeRotation(bool freeze);
    float drag() const { return drag_; }
    void SetDrag(float drag); // >= 0
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag); // >= 0

    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);
    // The body's pose in the physics world (the transform's until the first step).
    Vec3 position() const;
    Quat rotation() const;
    // Targets for the next physics step: a kinematic body travels there (pushing dynamic bodies), a
    // dynamic one is placed there.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Impulse away from `position`, `force` at the centre falling linearly to 0 at `radius`, measured
    // to the closest point of the body's bounds; no upward bias.
    void AddExplosionForce(float force, const Vec3& position, float radius);

    void OnEnable() override;

    static void Register(TypeBuilder<Rigidbody>& type);

private:
    friend class PhysicsSystem;
    void Changed();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    FreezeRotation freeze_;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;

    // Kept by the physics system.
    Collider* primary_ = nullptr;
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};
    bool registered_ = false;
};

template <> struct EnumNames<ForceMode> {
    static constexpr std::pair<ForceMode, const char*> values[] = {
        {ForceMode::Force, "Force"},
        {ForceMode::Acceleration, "Acceleration"},
        {ForceMode::Impulse, "Impulse"},
        {ForceMode::VelocityChange, "VelocityChange"}};
};

} // namespace rs
