#pragma once

#include "platform/core/Math.h"

#include <optional>

namespace rs {

class NavMeshData;

// Queries on the current engine's navigation mesh (the NavigationSystem's). Without an engine,
// system or mesh every query misses.
class NavMesh {
public:
    // Nearest point of the mesh within `maxDistance` of `point`, or nothing.
    static std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance);
    // The current mesh's NavMeshData::MoveAlongSurface; nothing without a mesh.
    static std::optional<Vec3> MoveAlongSurface(const Vec3& from, const Vec3& to, float reach);
    // The current mesh's NavMeshData::NextCorner; nothing without a mesh.
    static std::optional<Vec3> NextCorner(const Vec3& from, const Vec3& to, float reach);
    static const NavMeshData* Current();
};

} // namespace rs
