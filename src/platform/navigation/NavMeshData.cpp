/*
 * Wraps a single Detour tile with a query object and a filter, and answers nearest-point and
 * connectivity questions about it. Create takes the tile bytes, refuses a mesh that is empty or
 * has flagless polygons, then records the bounds and has FindIslands number the connected groups
 * of polygons. IslandOf later just reads those numbers. SamplePosition builds on FindNearestPoly
 * and narrows its box search to a sphere.
 */
#include "platform/navigation/NavMeshData.h"

#include "platform/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cmath>
#include <type_traits>

namespace rs {
namespace {

// Refs pass between the two types without a cast, so a Detour built with another ref width has to
// stop the compile.
static_assert(std::is_same_v<NavMeshData::PolyRef, dtPolyRef>, "Detour was built with 64-bit polygon refs");

// Size of the query's node pool, which limits how far one path search can spread; nearest-polygon
// lookups do not draw on it.
constexpr int kMaxSearchNodes = 2048;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The query keeps a pointer to the mesh, so it is released first.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(nav_);
}

// Owns tileData from the call on. Until init succeeds the buffer is freed by hand; afterwards
// DT_TILE_FREE_DATA makes the Detour mesh free it, so later failures just return and leave the
// cleanup to the destructor.
std::unique_ptr<NavMeshData> NavMeshData::Create(unsigned char* tileData, int tileSize,
                                                 const NavMeshSettings& settings, std::string& error) {
    std::unique_ptr<NavMeshData> mesh(new NavMeshData());
    mesh->settings_ = settings;
    mesh->nav_ = dtAllocNavMesh();
    if (mesh->nav_ == nullptr) {
        dtFree(tileData);
        error = "out of memory allocating the navigation mesh";
        return nullptr;
    }
    if (dtStatusFailed(mesh->nav_->init(tileData, tileSize, DT_TILE_FREE_DATA))) {
        dtFree(tileData);
        error = "Detour refused the navigation mesh tile";
        return nullptr;
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (mesh->query_ == nullptr || dtStatusFailed(mesh->query_->init(mesh->nav_, kMaxSearchNodes))) {
        error = "could not create the navigation mesh query";
        return nullptr;
    }
    mesh->filter_ = std::make_unique<dtQueryFilter>();

    const dtNavMesh& nav = *mesh->nav_;
    const dtMeshTile* tile = nav.getTile(0);
    if (tile == nullptr || tile->header == nullptr || tile->header->polyCount == 0) {
        error = "the navigation mesh has no polygons";
        return nullptr;
    }
    for (int i = 0; i < tile->header->polyCount; ++i) {
        if (tile->polys[i].flags == 0) {
            error =
                "navigation polygon " + std::to_string(i) + " has no flags; every query filter would skip it";
            return nullptr;
        }
    }
    mesh->boundsMin_ = Vec3(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
    mesh->boundsMax_ = Vec3(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
    // Runs last because it reads the tile header without checking it again.
    mesh->FindIslands();
    return mesh;
}

// Flood fill over polygon links, with an explicit stack so a large mesh cannot exhaust the call
// stack. Numbers start at 1, and 0 means not yet visited. With links 0–2 and 1–3 and polygon 4
// alone, islands_ becomes 1, 2, 1, 2, 3.
void NavMeshData::FindIslands() {
    const dtNavMesh& nav = *nav_;
    const dtMeshTile* tile = nav.getTile(0);
    const int count = tile->header->polyCount;
    islands_.assign(static_cast<std::size_t>(count), 0);
    std::vector<int> stack;
    int island = 0;
    for (int seed = 0; seed < count; ++seed) {
        if (islands_[static_cast<std::size_t>(seed)] != 0) {
            continue;
        }
        ++island;
        islands_[static_cast<std::size_t>(seed)] = island;
        stack.push_back(seed);
        while (!stack.empty()) {
            const int index = stack.back();
            stack.pop_back();
            for (unsigned int link = tile->polys[index].firstLink; link != DT_NULL_LINK;
                 link = tile->links[link].next) {
                const dtPolyRef neighbour = tile->links[link].ref;
                unsigned int salt = 0;
                unsigned int tileIndex = 0;
                unsigned int polyIndex = 0;
                nav.decodePolyId(neighbour, salt, tileIndex, polyIndex);
                // islands_ is indexed by polygon number within tile 0, so a ref into another tile
                // has no entry.
                if (tileIndex != 0 || polyIndex >= static_cast<unsigned int>(count)) {
                    continue;
                }
                int& mark = islands_[polyIndex];
                // Marks a polygon when it is pushed, not when it is popped, so it enters the stack
                // at most once.
                if (mark == 0) {
                    mark = island;
                    stack.push_back(static_cast<int>(polyIndex));
                }
            }
        }
    }
}

// Returns 0 for a null or invalid ref. As 0 names no island, two results of 0 do not mean that the
// polygons are connected.
int NavMeshData::IslandOf(PolyRef poly) const {
    if (poly == 0 || !nav_->isValidPolyRef(poly)) {
        return 0;
    }
    unsigned int salt = 0;
    unsigned int tileIndex = 0;
    unsigned int polyIndex = 0;
    nav_->decodePolyId(poly, salt, tileIndex, polyIndex);
    return polyIndex < islands_.size() ? islands_[polyIndex] : 0;
}

int NavMeshData::PolygonCount() const {
    return static_cast<int>(islands_.size());
}

NavMeshData::PolyRef NavMeshData::FindNearestPoly(const Vec3& point, const Vec3& halfExtents,
                                                  Vec3* nearest) const {
    dtPolyRef ref = 0;
    float found[3] = {point.x, point.y, point.z};
    const float centre[3] = {point.x, point.y, point.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    // A miss is DT_SUCCESS with ref 0, so the ref is what counts.
    if (dtStatusFailed(query_->findNearestPoly(centre, extents, filter_.get(), &ref, found))) {
        return 0;
    }
    // On a miss the caller's `nearest` is left unchanged.
    if (ref != 0 && nearest != nullptr) {
        *nearest = Vec3(found[0], found[1], found[2]);
    }
    return ref;
}

std::optional<Vec3> NavMeshData::SamplePosition(const Vec3& point, float maxDistance) const {
    if (!Finite(point) || !std::isfinite(maxDistance)) {
        Log::Error("NavMeshData::SamplePosition: the point or the distance is not a finite number");
        return std::nullopt;
    }
    if (maxDistance <= 0.0f) {
        return std::nullopt;
    }
    Vec3 nearest{0.0f};
    // Uses maxDistance as the half extent on each axis. With a distance of 1, a hit offset by
    // (0.9, 0, 0.9) lies in this box but about 1.27 away, so the length test below refuses it.
    if (FindNearestPoly(point, Vec3(maxDistance), &nearest) == 0) {
        return std::nullopt;
    }
    // The search is a box; its corners lie outside the sphere the caller asked for.
    if (glm::length(nearest - point) > maxDistance) {
        return std::nullopt;
    }
    return nearest;
}

} // namespace rs
