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

#include "platform/EngineSystem.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rs {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

class PhysicsSystem : public EngineSystem {
public:
    // Layers, collision matrix and gravity from the engine's project settings (the matrix is read
    // again whenever a scene is built).
    explicit PhysicsSystem(const Engine& engine);

    // The system of the current engine; nullptr when physics is not installed.
    static PhysicsSystem* Current();

    int Order() const override { return 20; }
    void OnSceneBuilt() override;
    void FixedStep() override;
    void OnComponentDestroyed(Component& component) override;

    PhysicsWorld& world() { return world_; }
    // Brings bodies to their transforms' current poses (queries call it).
    void SyncTransforms();
    Collider* FindCollider(uint32_t userId) const;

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
    void WriteBack();
    void Deliver();

    const Engine& engine_;
    PhysicsWorld world_;
    std::unordered_map<uint32_t, Collider*> colliders_; // by instance id
    std::vector<Rigidbody*> bodies_;
    std::vector<Component*> receivers_;     // one event's receivers, storage kept between steps
    uint64_t syncedChanges_ = ~uint64_t{0}; // Transform::ChangeCount() at the last full sync
};

} // namespace rs
