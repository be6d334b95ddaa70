/*
 * Connects navigation to the engine: one function makes the component types known to the registry
 * by name, the other adds the system that builds the mesh and moves the agents.
 */
#include "platform/navigation/NavigationModule.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"

namespace rs {

void RegisterNavigationTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<NavMeshSurface>("NavMeshSurface",
                                      "Marks a box of its object as walkable floor for the navigation mesh.");
    registry.Register<NavMeshObstacle>(
        "NavMeshObstacle", "Marks a box of its object as solid: the navigation mesh is carved around it.");
    registry.Register<NavMeshAgent>(
        "NavMeshAgent",
        "Moves its object along the navigation mesh to a destination, avoiding other agents.");
}

// A repeated call does nothing, so the engine keeps the system it has, along with that system's
// mesh and registered agents.
void InstallNavigation(Engine& engine) {
    if (engine.GetSystem<NavigationSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<NavigationSystem>(engine));
    }
}

} // namespace rs
