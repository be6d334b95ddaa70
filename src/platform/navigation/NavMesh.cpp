/*
 * Looks the mesh up through the current engine on each call and caches nothing, so a query uses
 * whichever mesh the navigation system returns then, and misses when engine, system or mesh is
 * null.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace rs {

const NavMeshData* NavMesh::Current() {
    Engine* engine = Engine::Current();
    const NavigationSystem* system = engine != nullptr ? engine->GetSystem<NavigationSystem>() : nullptr;
    return system != nullptr ? system->mesh() : nullptr;
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) {
    const NavMeshData* mesh = Current();
    return mesh != nullptr ? mesh->SamplePosition(point, maxDistance) : std::nullopt;
}

} // namespace rs
