#include "platform/navigation/NavigationModule.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"

namespace rs {

void RegisterNavigationTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<NavMeshSurface>("NavMeshSurface");
    registry.Register<NavMeshObstacle>("NavMeshObstacle");
    registry.Register<NavMeshAgent>("NavMeshAgent");
}

void InstallNavigation(Engine& engine) {
    if (engine.GetSystem<NavigationSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<NavigationSystem>(engine));
    }
}

} // namespace rs
