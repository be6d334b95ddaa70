/*
 * Connects physics to the rest of the engine in two independent steps: one makes the component
 * types known to the global type registry, the other gives a particular engine its PhysicsSystem.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <memory>

namespace rs {

void RegisterPhysicsTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The base goes in ahead of the concrete colliders; MeshCollider's own Register, for one,
    // inherits from it.
    registry.Register<Collider>("Collider",
                                "The base of colliders: trigger flag, centre and physics material.");
    registry.Register<BoxCollider>(
        "BoxCollider", "A box collider of `size` centred on `center` in the object's local frame.");
    registry.Register<SphereCollider>(
        "SphereCollider",
        "A sphere collider; under a non-uniform scale the radius follows the largest axis.");
    registry.Register<CapsuleCollider>(
        "CapsuleCollider", "A capsule collider along the local y axis; `height` includes the caps.");
    registry.Register<MeshCollider>(
        "MeshCollider", "Static triangles: a built-in mesh by name or the given vertices and triangles.");
    registry.Register<Rigidbody>(
        "Rigidbody", "A body simulated by the physics world: mass, gravity, kinematic moves, forces.");
}

void InstallPhysics(Engine& engine) {
    // A second call leaves the existing system, with its world and bodies, in place. The
    // PhysicsSystem constructor copies gravity and the collision matrix from the engine's project,
    // so the project settings must be in place before this runs.
    if (engine.GetSystem<PhysicsSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    }
}

} // namespace rs
