#pragma once

// The engine's physics phase: keeps a PhysicsWorld in step with the scene's colliders and rigid
// bodies. Each fixed step (after every FixedUpdate): transforms that moved since the last step
// teleport their bodies; one world step; the poses of dynamic and kinematic bodies go back to their
// transforms; then contacts are delivered in the world's stable order (by collider instance ids).
//
// Delivery: OnTriggerEnter/Stay/Exit and OnCollisionEnter go to every component of both colliders'
// objects, and of the objects of their attached rigid bodies when those differ, enabled or not (so a
// contact may enable a behaviour), the lower instance id's side first. A contact whose collider was
// disabled, deactivated or destroyed before delivery is dropped, and switching a collider off
// inside a trigger sends no OnTriggerExit (the pair simply ends).

#include "platform/core/EngineSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TargetIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rs {

class Collider;
class Engine;
class GameObject;
class Rigidbody;
class Transform;

class PhysicsSystem : public EngineSystem {
public:
    // Layers, collision matrix and gravity from the engine's project settings (the matrix is read
    // again whenever a scene is built).
    explicit PhysicsSystem(Engine& engine);

    // The system of the current engine; nullptr when physics is not installed.
    static PhysicsSystem* Current();

    int Order() const override { return 20; }
    void OnSceneBuilt() override;
    void FixedStep() override;
    void OnComponentDestroyed(Component& component) override;

    PhysicsWorld& world() { return world_; }
    // Brings the bodies of the transforms moved since the last call (Transform's moved list) to their
    // current poses and layers; queries call it, and the step before its own work.
    void SyncTransforms();
    Collider* FindCollider(uint32_t userId) const;
    // How many colliders the syncs have looked at since the system began (a benchmark and test figure:
    // a query after one move looks at that move's colliders only).
    uint64_t SyncedColliderVisits() const { return syncVisits_; }
    // The bodies of every collider whose own object is tagged `tag` or `otherTag`, active or not, for
    // PhysicsWorld::OverlapSphereAmong: kept per pair of tags and gathered again only after a
    // collider of one of those tags got or lost its body or an object's tag changed.
    const std::vector<PhysicsHandle>& TaggedBodies(std::string_view tag, std::string_view otherTag);
    // Physics::OverlapSphereTagged's answer, from a grid over those bodies (TargetIndex) kept per
    // pair of tags: only the bodies near the sphere are tested. Call after SyncTransforms.
    void OverlapTagged(const Vec3& centre, float radius, std::string_view tag, std::string_view otherTag,
                       uint32_t layerMask, bool includeTriggers, std::vector<uint32_t>& ids);
    // Of the colliders that answer, the one whose transform lies nearest the centre among those
    // `accept` keeps (the earlier-made on a tie; none at the centre itself), searched outwards
    // through the grid. Call after SyncTransforms.
    using Accept = bool (*)(const Collider& collider, const void* context);
    Collider* NearestTagged(const Vec3& centre, float radius, std::string_view tag, std::string_view otherTag,
                            uint32_t layerMask, bool includeTriggers, Accept accept, const void* context);
    // Figures of the tagged queries since the system began (for benchmarks and tests): queries
    // answered, bodies handed to the world's test, grids built.
    struct TargetFigures {
        uint64_t queries = 0;
        uint64_t tested = 0;
        uint64_t builds = 0;
    };
    TargetFigures TaggedFigures() const;

    // Called by the components.
    void ColliderEnabled(Collider& collider);
    void ColliderDisabled(Collider& collider);
    void ColliderChanged(Collider& collider);
    void RigidbodyEnabled(Rigidbody& body);
    void RigidbodyChanged(Rigidbody& body);

private:
    void CreateBody(Collider& collider);
    void ApplyBodySettings(Collider& collider);
    void Rebind(GameObject& root);
    void ElectPrimary(Rigidbody& body);
    void SyncCollider(Collider& collider);
    void SyncSubtree(Transform& moved);
    void WriteBack();
    void Deliver();

    Engine& engine_;
    PhysicsWorld world_;
    std::unordered_map<uint32_t, Collider*> colliders_; // by instance id
    std::vector<Rigidbody*> bodies_;
    std::vector<Component*> receivers_;       // one event's receivers, storage kept between steps
    std::vector<Transform*> moved_;           // the moved list being placed, storage kept between syncs
    std::vector<Collider*> subtreeColliders_; // a body's colliders while it is bound, storage kept
    struct TaggedList {
        std::string tag;
        std::string otherTag;
        std::vector<PhysicsHandle> bodies;
        uint64_t bodyChanges = ~uint64_t{0};
        uint64_t tagChanges = ~uint64_t{0};
        uint64_t content = 0; // bumped whenever `bodies` comes out different
        TargetIndex index;
    };
    TaggedList& Tagged(std::string_view tag, std::string_view otherTag);
    TargetIndex& TaggedIndex(std::string_view tag, std::string_view otherTag);
    std::vector<TaggedList> tagged_;
    std::vector<PhysicsHandle> taggedGathered_; // a list being gathered again, storage kept
    std::vector<PhysicsHandle> candidates_;     // one query's bodies for the world's test, storage kept
    std::vector<uint32_t> answerIds_;
    TargetFigures figures_;
    std::vector<GameObject*> taggedScratch_;
    void BodyChanged(const Collider& collider);
    uint64_t bodyChanges_ = 0; // a collider of a kept list's tags got or lost its body
    uint64_t syncVisits_ = 0;
};

} // namespace rs
