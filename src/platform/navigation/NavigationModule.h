#pragma once

namespace rs {

class Engine;

// Registers NavMeshSurface, NavMeshObstacle and NavMeshAgent with the type registry.
void RegisterNavigationTypes();
// Adds the NavigationSystem to the engine.
void InstallNavigation(Engine& engine);

} // namespace rs
