#include "platform/physics/PhysicsModule.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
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
    registry.Register<Collider>("Collider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<Rigidbody>("Rigidbody");
}

void InstallPhysics(Engine& engine) {
    if (engine.GetSystem<PhysicsSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
    }
}

} // namespace rs
