#pragma once

// A rigid-body world over Bullet (single-threaded btDiscreteDynamicsWorld) that knows nothing of
// scene objects. Objects are named by a caller-given non-zero user id and addressed by
// PhysicsHandle. Positions are the object's origin; the shape sits at origin + rotation·center, and
// a dynamic body's centre of mass is the shape's centre.
//
// Contract:
// - Step() runs exactly one fixed step, then Events() lists what happened in it, sorted by
//   (userA, userB), preceded by the removal exits produced since the previous Step().
// - A pair touches only with penetration (some contact point at distance < 0). A trigger pair needs
//   a dynamic or kinematic object on one side, a solid pair (CollisionEnter) a dynamic one.
// - Contacts are detected at the start of a step: from the poses the previous step left, with
//   the MovePosition / MoveRotation targets for this step already applied.
// - Non-finite input (position, rotation, velocity, force, size...) is refused with a logged error
//   naming the user id and never reaches Bullet; setters return false then, or for a null or stale
//   handle.
// - Explosion pushes measure the distance from the centre to the closest point of the body's
//   bounds, act through the centre of mass, point from the explosion centre to the centre of mass,
//   scale by (1 − distance/radius) and have no upward bias; radius ≤ 0 means full strength at any
//   distance; a body whose centre of mass is the explosion centre is not pushed.
// - Drag d is applied as a velocity factor 1/(1 + d·step) per step (Bullet damping derived from it).
// - Kinematic continuous triggers (the shots in flight, placed anew every step) are kept out of the
//   shared broadphase: they make no pairs there, and each step tests each of them once against what
//   its box meets, with Bullet's narrow phase and the same filter and touch rule as a pair. Queries
//   and rays find them as before; a kinematic body kept out reports no velocity from its moves.
// - Not for use from several threads; not re-entrant from inside Step().

#include "platform/core/Math.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsEvent.h"
#include "platform/physics/PhysicsHandle.h"
#include "platform/physics/PhysicsTypes.h"

#include <memory>
#include <optional>
#include <vector>

namespace rs {

class PhysicsWorld {
public:
    struct Settings {
        Vec3 gravity{0.0f, -9.81f, 0.0f};
        float fixedStep = 0.02f;
        CollisionMatrix collisionMatrix;
    };

    PhysicsWorld();
    explicit PhysicsWorld(const Settings& settings);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Null handle (and a logged error) for a zero or duplicate user id, a bad shape, a dynamic mesh,
    // a layer outside 0..31 or non-finite values.
    PhysicsHandle Create(const BodyDesc& desc);
    // Destroying a null or stale handle does nothing. Live trigger pairs end with removal exits.
    void Destroy(PhysicsHandle handle);
    bool IsValid(PhysicsHandle handle) const;
    PhysicsHandle Find(uint32_t userId) const;
    uint32_t GetUserId(PhysicsHandle handle) const; // 0 for an invalid handle
    size_t GetObjectCount() const;

    bool SetShape(PhysicsHandle handle, const ShapeDesc& shape);
    bool SetMotionType(PhysicsHandle handle, MotionType motion);
    MotionType GetMotionType(PhysicsHandle handle) const;
    bool SetMass(PhysicsHandle handle, float mass); // > 0
    float GetMass(PhysicsHandle handle) const;
    bool SetUseGravity(PhysicsHandle handle, bool useGravity);
    bool SetFreezeRotation(PhysicsHandle handle, FreezeRotation freeze);
    bool SetDrag(PhysicsHandle handle, float drag);               // ≥ 0
    bool SetAngularDrag(PhysicsHandle handle, float angularDrag); // ≥ 0
    bool SetTrigger(PhysicsHandle handle, bool isTrigger);
    bool SetContinuousTrigger(PhysicsHandle handle, bool continuous);
    bool SetGroup(PhysicsHandle handle, uint32_t group);
    // Disabling removes the object from the world (its live trigger pairs end with removal exits);
    // enabling puts it back with its last transform and zero velocity.
    bool SetEnabled(PhysicsHandle handle, bool enabled);
    bool IsEnabled(PhysicsHandle handle) const;
    bool SetLayer(PhysicsHandle handle, int layer);
    int GetLayer(PhysicsHandle handle) const;
    bool SetMaterial(PhysicsHandle handle, const PhysicsMaterial& material);

    // Velocities apply to dynamic bodies (others ignore them); angular velocity is in radians/s.
    bool SetVelocity(PhysicsHandle handle, const Vec3& velocity);
    Vec3 GetVelocity(PhysicsHandle handle) const;
    bool SetAngularVelocity(PhysicsHandle handle, const Vec3& angularVelocity);
    Vec3 GetAngularVelocity(PhysicsHandle handle) const;
    // Target pose for the next step. A kinematic body travels there, gaining the velocity that
    // pushes dynamic bodies; a dynamic body is placed there, keeping its velocity.
    bool MovePosition(PhysicsHandle handle, const Vec3& position);
    bool MoveRotation(PhysicsHandle handle, const Quat& rotation);
    // Dynamic bodies only (others: ignored, true). Force and Acceleration act during the next step.
    bool AddForce(PhysicsHandle handle, const Vec3& force, ForceMode mode);
    bool AddExplosionForce(PhysicsHandle handle, float strength, const Vec3& centre, float radius);
    // Teleport now, without gaining velocity; queries see the new pose at once.
    bool SetTransform(PhysicsHandle handle, const Vec3& position, const Quat& rotation);
    Vec3 GetPosition(PhysicsHandle handle) const;
    Quat GetRotation(PhysicsHandle handle) const;
    // Both at once, for an enabled object (false, and nothing written, for a disabled or invalid one).
    bool GetPose(PhysicsHandle handle, Vec3& position, Quat& rotation) const;
    // World-space box around the shape at its current pose.
    Aabb GetBounds(PhysicsHandle handle) const;
    Vec3 ClosestPointOnBounds(PhysicsHandle handle, const Vec3& point) const;

    void SetCollisionMatrix(const CollisionMatrix& matrix);
    const CollisionMatrix& GetCollisionMatrix() const;
    float GetFixedStep() const;

    // Figures of the broadphase (for tests and benchmarks): the pairs Bullet's shared tree keeps, the
    // objects in that tree, and the kinematic continuous triggers kept out of it (see the contract).
    size_t SharedPairCount() const;
    size_t SharedObjectCount() const;
    size_t SweptObjectCount() const;
    // Pairs touching after the last step (trigger and solid).
    size_t TouchingPairCount() const;

    void Step();
    // Valid until the next Step(); removal exits produced meanwhile wait for the next Step().
    const std::vector<PhysicsEvent>& Events() const;

    // User ids of the enabled objects touching the sphere on `layerMask`, in creation order, once
    // each.
    std::vector<uint32_t> OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask = kAllLayers,
                                        bool includeTriggers = true) const;
    void OverlapSphere(const Vec3& centre, float radius, uint32_t layerMask, bool includeTriggers,
                       std::vector<uint32_t>& result) const;
    // The same answer restricted to the objects of `among` (handles of any order; stale or disabled
    // ones are skipped), each tested as the broadphase would test it, without searching the tree:
    // for the many queries of a step that want only a few kinds of object.
    void OverlapSphereAmong(const std::vector<PhysicsHandle>& among, const Vec3& centre, float radius,
                            uint32_t layerMask, bool includeTriggers, std::vector<uint32_t>& result) const;
    // Creation order of an object as the sphere queries give it (an earlier object has a smaller
    // key); 0 for an invalid handle.
    uint64_t OrderKey(PhysicsHandle handle) const;
    // The box the broadphase keeps for an enabled object (what the sphere queries test first); false
    // for a disabled or invalid one.
    bool BroadphaseBounds(PhysicsHandle handle, Aabb& bounds) const;
    // Handle slots (PhysicsHandle::index) whose broadphase box changed outside a step, in order, with
    // repeats, since the log last began; it begins again after every step (and when it grows long),
    // each time with a new BoundsLogEpoch(). Kept indexes of objects read it to follow moves.
    const std::vector<uint32_t>& BoundsLog() const;
    uint64_t BoundsLogEpoch() const;
    // Nearest hit along a ray (direction need not be unit length). A ray starting inside a shape does
    // not hit that shape. maxDistance is capped at 100 km.
    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  uint32_t layerMask = kAllLayers, bool includeTriggers = true) const;
    // Explosion push (see above) on every dynamic body overlapping the sphere on `layerMask`.
    void ExplosionImpulse(const Vec3& centre, float strength, float radius, uint32_t layerMask = kAllLayers);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rs
