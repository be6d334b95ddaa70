#pragma once

#include "platform/core/Math.h"
#include "platform/navigation/NavMeshSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace rs {

// A built navigation mesh (one Detour tile) with its query object. Made by NavMeshBuilder. Queries
// are main-thread only. Positions are world space; the walkable surface lies up to one cellHeight
// above the geometry it was built from.
class NavMeshData {
public:
    using PolyRef = std::uint32_t; // Detour's dtPolyRef; 0 means none

    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Takes a tile made by dtCreateNavMeshData (freed with dtFree, also on failure). Returns null and
    // sets `error` when Detour refuses it or a polygon carries no flags.
    static std::unique_ptr<NavMeshData> Create(unsigned char* tileData, int tileSize,
                                               const NavMeshSettings& settings, std::string& error);

    // Nearest point of the mesh within `maxDistance` (Euclidean) of `point`, or nothing. Non-finite
    // input is logged and gives nothing.
    std::optional<Vec3> SamplePosition(const Vec3& point, float maxDistance) const;

    // Nearest polygon within a box of the given half extents, or 0; `nearest` receives the point.
    PolyRef FindNearestPoly(const Vec3& point, const Vec3& halfExtents, Vec3* nearest = nullptr) const;

    // Moves from `from` towards `to` over the mesh, sliding along its edges (walls, obstacles, the
    // floor's end) as a body pushed against them would: the point reached, always on the mesh, at
    // `to`'s height. A start off the mesh is taken from its nearest mesh point within `reach`
    // (horizontally; twice that vertically); nothing when there is none, or for non-finite input.
    std::optional<Vec3> MoveAlongSurface(const Vec3& from, const Vec3& to, float reach) const;

    // Where to head for next on the shortest way over the mesh from `from` to `to`: the way's first
    // turn, or its end (`to`, or the mesh point nearest to it that the way reaches). Both points are
    // taken from their nearest mesh points within `reach` (as MoveAlongSurface); nothing when either
    // has none.
    std::optional<Vec3> NextCorner(const Vec3& from, const Vec3& to, float reach) const;

    // Polygons joined by walkable links share an island; 0 for an unknown polygon.
    int IslandOf(PolyRef poly) const;

    int PolygonCount() const;
    Vec3 BoundsMin() const { return boundsMin_; }
    Vec3 BoundsMax() const { return boundsMax_; }
    const NavMeshSettings& Settings() const { return settings_; }

    dtNavMesh* Detour() const { return nav_; }
    const dtNavMeshQuery* Query() const { return query_; }
    const dtQueryFilter& Filter() const { return *filter_; }

private:
    NavMeshData() = default;
    void FindIslands();

    NavMeshSettings settings_;
    dtNavMesh* nav_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<int> islands_; // by polygon index in the tile
    Vec3 boundsMin_{0.0f};
    Vec3 boundsMax_{0.0f};
};

} // namespace rs
