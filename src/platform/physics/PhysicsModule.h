#pragma once

namespace rs {

class Engine;

// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Rigidbody.
void RegisterPhysicsTypes();
// Adds the PhysicsSystem to the engine (call once per engine, before loading scenes).
void InstallPhysics(Engine& engine);

} // namespace rs
