/*
 * Forwards static mesh queries to the navigation system of the current engine. The mesh is looked
 * up again on each call, so nothing here holds a pointer that could outlive a mesh.
 */
#include "platform/navigation/NavMesh.h"

#include "platform/core/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace rs {

// A null at one link of the chain carries through to the end, so the queries below test just the
// final pointer.
const NavMeshData* NavMesh::Current() {
    Engine* engine = Engine::Current();
    const NavigationSystem* system = engine != nullptr ? engine->GetSystem<NavigationSystem>() : nullptr;
    return system != nullptr ? system->mesh() : nullptr;
}

std::optional<Vec3> NavMesh::SamplePosition(const Vec3& point, float maxDistance) {
    const NavMeshData* mesh = Current();
    return mesh != nullptr ? mesh->SamplePosition(point, maxDistance) : std::nullopt;
}

std::optional<Vec3> NavMesh::NextCorner(const Vec3& from, const Vec3& to, float reach) {
    const NavMeshData* mesh = Current();
    return mesh != nullptr ? mesh->NextCorner(from, to, reach) : std::nullopt;
}

std::optional<Vec3> NavMesh::MoveAlongSurface(const Vec3& from, const Vec3& to, float reach) {
    const NavMeshData* mesh = Current();
    return mesh != nullptr ? mesh->MoveAlongSurface(from, to, reach) : std::nullopt;
}

} // namespace rs
