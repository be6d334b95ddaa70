/*
 * Turns a finished Detour tile into a mesh that can be queried, then answers point, movement and
 * route questions on it. Create hands the tile to Detour, makes the query and filter, checks the
 * polygons and labels connected groups; an object is returned only when each of these steps has
 * worked. The position queries first snap their input to a polygon through FindNearestPoly and go
 * on from that polygon's reference. They share one query object, whose search state changes during
 * a call even in const methods, so calls must not overlap.
 */
#include "platform/navigation/NavMeshData.h"

#include "platform/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cmath>
#include <type_traits>

namespace rs {
namespace {

// The header only forward-declares Detour's classes and spells PolyRef out itself, so the two
// types must agree: references pass between them here without a cast.
static_assert(std::is_same_v<NavMeshData::PolyRef, dtPolyRef>, "Detour was built with 64-bit polygon refs");

// Size of the query's node pool. When findPath runs out of nodes it still succeeds, with a path
// that stops early, which NextCorner handles as a partial way.
constexpr int kMaxSearchNodes = 2048;

// A NaN or infinity in one component is enough to refuse the whole point.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// Both functions accept null, so this also cleans up the half-built object that Create drops when
// it returns early. The query goes first because it points at the mesh.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(nav_);
}

// Ownership of tileData changes hands at init: before it succeeds each failure path must call
// dtFree, afterwards the mesh owns the bytes and the destructor releases them. Freeing them by
// hand in a later failure branch would free them twice.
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
    // A default filter accepts a polygon when at least one of its flag bits is set and excludes
    // none, so a polygon with flags 0 would exist but could not be found. The loop below refuses
    // such a tile.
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
    // Needs the links between polygons, which init has built, and the non-null tile checked above.
    mesh->FindIslands();
    return mesh;
}

// Flood fill over the polygon links. Islands are numbered from 1 in order of their lowest polygon
// index, and 0 means not visited yet. With polygons 0 and 1 linked and 2 on its own, islands_
// becomes 1, 1, 2.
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
                // The mesh has a single tile at index 0, so another tile or an index past the
                // count has no entry in islands_.
                if (tileIndex != 0 || polyIndex >= static_cast<unsigned int>(count)) {
                    continue;
                }
                int& mark = islands_[polyIndex];
                // Marked when pushed, not when popped, so a polygon reached over several links
                // enters the stack once and the loop ends.
                if (mark == 0) {
                    mark = island;
                    stack.push_back(static_cast<int>(polyIndex));
                }
            }
        }
    }
}

// The validity check compares the salt and indices held in the reference with the mesh, so a stale
// or foreign value gives 0 instead of reading a wrong entry.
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

// On a miss or a failure `nearest` is left as the caller set it; only the returned reference tells
// whether it was written.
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
    if (ref != 0 && nearest != nullptr) {
        *nearest = Vec3(found[0], found[1], found[2]);
    }
    return ref;
}

std::optional<Vec3> NavMeshData::MoveAlongSurface(const Vec3& from, const Vec3& to, float reach) const {
    if (!Finite(from) || !Finite(to) || !std::isfinite(reach)) {
        Log::Error("NavMeshData::MoveAlongSurface: a point or the reach is not a finite number");
        return std::nullopt;
    }
    Vec3 start{0.0f};
    // The box is twice as tall as it is wide: a reach of 0.5 searches 0.5 to each side and 1.0 up
    // and down.
    const PolyRef startRef = FindNearestPoly(from, Vec3(reach, 2.0f * reach, reach), &start);
    if (startRef == 0) {
        return std::nullopt;
    }
    // Detour slides within the polygons it visits; a step of a fighter crosses a handful.
    constexpr int kMaxVisited = 16;
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    const float end[3] = {to.x, to.y, to.z};
    float result[3] = {start.x, start.y, start.z};
    const float startPos[3] = {start.x, start.y, start.z};
    // Filling the visited list does not count as failure, because dtStatusFailed looks at the
    // failure bit alone. The list itself is not used afterwards.
    if (dtStatusFailed(query_->moveAlongSurface(startRef, startPos, end, filter_.get(), result, visited,
                                                &visitedCount, kMaxVisited))) {
        // The slide failed, so the body stays at its snapped start, still at the target's height
        // like a normal result.
        return Vec3(start.x, to.y, start.z);
    }
    return Vec3(result[0], to.y, result[2]);
}

std::optional<Vec3> NavMeshData::NextCorner(const Vec3& from, const Vec3& to, float reach) const {
    if (!Finite(from) || !Finite(to) || !std::isfinite(reach)) {
        Log::Error("NavMeshData::NextCorner: a point or the reach is not a finite number");
        return std::nullopt;
    }
    const Vec3 extents(reach, 2.0f * reach, reach);
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    const PolyRef startRef = FindNearestPoly(from, extents, &start);
    const PolyRef endRef = FindNearestPoly(to, extents, &end);
    if (startRef == 0 || endRef == 0) {
        return std::nullopt;
    }
    // A longer way is cut to its first 256 polygons. Its last polygon is then not endRef, so it is
    // treated as a partial way below, and the next corner is still right for the part kept.
    constexpr int kMaxPath = 256;
    dtPolyRef path[kMaxPath];
    int pathCount = 0;
    const float startPos[3] = {start.x, start.y, start.z};
    float endPos[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(query_->findPath(startRef, endRef, startPos, endPos, filter_.get(), path, &pathCount,
                                        kMaxPath)) ||
        pathCount == 0) {
        return std::nullopt;
    }
    if (path[pathCount - 1] != endRef) {
        // A partial way ends at the point of its last polygon nearest to the goal.
        float nearest[3];
        if (dtStatusFailed(query_->closestPointOnPoly(path[pathCount - 1], endPos, nearest, nullptr))) {
            return std::nullopt;
        }
        endPos[0] = nearest[0];
        endPos[1] = nearest[1];
        endPos[2] = nearest[2];
    }
    // Room for the start, the next corner and one more. A way with more corners is cut off here
    // and still counts as success, since only the second point is needed.
    constexpr int kCorners = 3;
    float corners[kCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(startPos, endPos, path, pathCount, corners, nullptr, nullptr,
                                                &cornerCount, kCorners)) ||
        cornerCount == 0) {
        return std::nullopt;
    }
    // The first corner is the start itself.
    const int next = cornerCount > 1 ? 1 : 0;
    return Vec3(corners[next * 3], corners[next * 3 + 1], corners[next * 3 + 2]);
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
    // The reference alone decides a hit, as `nearest` keeps its zero value on a miss.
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
