/*
 * Gathers triangles and boxes tagged as walkable or obstacle and turns them into a navigation mesh
 * of a single Detour tile. The Add methods append to shared vertex, index and area arrays, and
 * obstacle boxes also leave a footprint volume. Build serialises that input with the settings as a
 * cache key and reuses a stored tile if there is one; otherwise it runs the Recast stages in a
 * fixed order, each working on the result of the one before. Build leaves the input in place, so
 * Clear has to be called before collecting an unrelated mesh.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshTileCache.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace rs {
namespace {

// Keeps Recast's error messages so a failed build can say why.
class RecastContext final : public rcContext {
public:
    // Logging must be on, since Recast drops messages before doLog otherwise. Timers are off
    // because nothing reads them.
    RecastContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    // A later error replaces an earlier one, so StageError quotes the last. Warnings and progress
    // messages are dropped.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) {
            lastError.assign(message, static_cast<std::size_t>(length));
        }
    }
};

// Owns the intermediate Recast objects, so each early return in Build frees them. An allocation
// may give null, which Build checks before use and the free functions accept. Copying is deleted
// because two owners would free the same objects twice.
struct RecastData {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    RecastData() = default;
    RecastData(const RecastData&) = delete;
    RecastData& operator=(const RecastData&) = delete;
    ~RecastData() {
        rcFreePolyMeshDetail(detail);
        rcFreePolyMesh(polys);
        rcFreeContourSet(contours);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightField(solid);
    }
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The convex hull of the corners seen from above (Andrew's monotone chain), with their height range.
template <typename Volume> Volume MakeFootprint(const std::array<Vec3, 8>& corners) {
    std::array<Vec2, 8> points;
    Volume volume{{}, corners[0].y, corners[0].y};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        points[i] = Vec2(corners[i].x, corners[i].z);
        volume.minY = std::min(volume.minY, corners[i].y);
        volume.maxY = std::max(volume.maxY, corners[i].y);
    }
    // The hull scan needs the points ordered by x, then by z, which is held in Vec2::y here.
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Vec2> hull;
    // The first pass walks the sorted points forwards for one side of the hull, the second
    // backwards for the other. `start` keeps the second pass from popping points that belong to
    // the first.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (std::size_t k = 0; k < points.size(); ++k) {
            const Vec2& p = pass == 0 ? points[k] : points[points.size() - 1 - k];
            // Popping at 0 as well as below drops duplicates and points on a straight edge. An
            // upright box projects its 8 corners onto 4 places, two on each, and the hull comes
            // out with exactly 4 points.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.0f) {
                hull.pop_back();
            }
            hull.push_back(p);
        }
        // The last point of a pass is where the other pass begins, so keeping it would repeat a
        // corner. A box seen as a line ends up with 2 points, which Build later skips.
        hull.pop_back();
    }
    // Recast takes polygon corners as x, y, z triples. The y stays 0 because the height range is
    // passed separately as minY and maxY.
    for (const Vec2& p : hull) {
        volume.footprint.insert(volume.footprint.end(), {p.x, 0.0f, p.y});
    }
    return volume;
}

NavMeshBuildResult Fail(std::string message) {
    return NavMeshBuildResult{nullptr, std::move(message)};
}

std::string StageError(const char* stage, const RecastContext& context) {
    std::string message = std::string("navigation mesh: ") + stage + " failed";
    if (!context.lastError.empty()) {
        message += " (" + context.lastError + ")";
    }
    return message;
}

} // namespace

// Checks the whole input before appending anything, so a refused call leaves the builder
// unchanged. `what` names the input in the log.
bool NavMeshBuilder::AddTriangles(std::span<const Vec3> vertices, std::span<const int> indices, NavArea area,
                                  const std::string& what) {
    if (indices.size() % 3 != 0) {
        Log::Error("NavMeshBuilder: " + what + ": the index count " + std::to_string(indices.size()) +
                   " is not a multiple of 3");
        return false;
    }
    for (const Vec3& v : vertices) {
        if (!Finite(v)) {
            Log::Error("NavMeshBuilder: " + what + ": a vertex is not a finite number");
            return false;
        }
    }
    for (int index : indices) {
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
            Log::Error("NavMeshBuilder: " + what + ": vertex index " + std::to_string(index) +
                       " is out of range (" + std::to_string(vertices.size()) + " vertices)");
            return false;
        }
    }
    // Incoming indices count from 0 within this call and are shifted past the vertices already
    // stored. With 24 floats stored, base is 8 and index 2 becomes 10. It has to be read before
    // the new vertices are appended.
    const int base = static_cast<int>(vertices_.size() / 3);
    for (const Vec3& v : vertices) {
        vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    }
    for (int index : indices) {
        triangles_.push_back(base + index);
    }
    // One area per triangle keeps areas_ parallel to triangles_; its size serves as the triangle
    // count in BuildBounds and Build.
    areas_.insert(areas_.end(), indices.size() / 3, area);
    return true;
}

// The template lets the file-local helper fill the nested Volume type without naming it.
NavMeshBuilder::Volume NavMeshBuilder::Footprint(const std::array<Vec3, 8>& corners) {
    return MakeFootprint<Volume>(corners);
}

// Adds the box as 8 corners and 12 triangles. Half extents of 0 are accepted, which gives a flat
// box; negative ones are refused because they would turn the faces inside out.
bool NavMeshBuilder::AddBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation, NavArea area,
                            const std::string& what) {
    const bool rotationFinite = std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
                                std::isfinite(rotation.z) && std::isfinite(rotation.w);
    if (!Finite(centre) || !Finite(halfExtents) || !rotationFinite || halfExtents.x < 0.0f ||
        halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Error("NavMeshBuilder: " + what + ": the box has a non-finite or negative size or pose");
        return false;
    }
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? halfExtents.x : -halfExtents.x, (i & 2) ? halfExtents.y : -halfExtents.y,
                         (i & 4) ? halfExtents.z : -halfExtents.z);
        corners[static_cast<std::size_t>(i)] = centre + rotation * local;
    }
    // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Each face is wound so that
    // cross(b − a, c − a) points out of the box.
    static constexpr std::array<int, 36> kFaces = {
        2, 6, 7, 2, 7, 3, // top (+y)
        0, 1, 5, 0, 5, 4, // bottom (−y)
        1, 3, 7, 1, 7, 5, // +x
        0, 4, 6, 0, 6, 2, // −x
        4, 5, 7, 4, 7, 6, // +z
        0, 2, 3, 0, 3, 1, // −z
    };
    // Finite inputs can still overflow when combined into corners, and AddTriangles catches that.
    // The volume is recorded after it succeeds, so a refused box leaves neither triangles nor a
    // volume.
    if (!AddTriangles(corners, kFaces, area, what)) {
        return false;
    }
    if (area == NavArea::Obstacle) {
        obstacleVolumes_.push_back(Footprint(corners));
    }
    return true;
}

// The arrays describe one another, so they are emptied together; clearing just some would leave
// indices or areas without their triangles.
void NavMeshBuilder::Clear() {
    vertices_.clear();
    triangles_.clear();
    areas_.clear();
    obstacleVolumes_.clear();
}

void NavMeshBuilder::BuildBounds(float* bmin, float* bmax) const {
    // The walkable input spans the grid; obstacles count only where they reach within kObstacleReach
    // of it (a fence along the floor's edge), so scenery standing further out neither widens the grid
    // nor shifts its cells, and a level's mesh is the same with or without it.
    constexpr float kObstacleReach = 1.0f;
    // Gives the three floats of corner k of triangle t. For t = 2 and k = 1 it reads
    // triangles_[7]; if that holds 10, the result points at vertices_[30].
    auto corner = [&](int t, int k) {
        return &vertices_[static_cast<std::size_t>(triangles_[static_cast<std::size_t>(t * 3 + k)]) * 3];
    };
    auto triangleBounds = [&](int t, float* lo, float* hi) {
        rcVcopy(lo, corner(t, 0));
        rcVcopy(hi, corner(t, 0));
        for (int k = 1; k < 3; ++k) {
            rcVmin(lo, corner(t, k));
            rcVmax(hi, corner(t, k));
        }
    };
    const int triangleCount = static_cast<int>(areas_.size());
    float walkMin[3] = {0.0f, 0.0f, 0.0f};
    float walkMax[3] = {0.0f, 0.0f, 0.0f};
    bool any = false;
    for (int t = 0; t < triangleCount; ++t) {
        if (areas_[static_cast<std::size_t>(t)] != NavArea::Walkable) {
            continue;
        }
        float lo[3];
        float hi[3];
        triangleBounds(t, lo, hi);
        if (!any) {
            rcVcopy(walkMin, lo);
            rcVcopy(walkMax, hi);
            any = true;
        } else {
            rcVmin(walkMin, lo);
            rcVmax(walkMax, hi);
        }
    }
    // Without walkable input the grid spans everything, which leaves it to Build's later checks to
    // report that nothing is walkable.
    if (!any) {
        rcCalcBounds(vertices_.data(), static_cast<int>(vertices_.size() / 3), bmin, bmax);
        return;
    }
    rcVcopy(bmin, walkMin);
    rcVcopy(bmax, walkMax);
    for (int t = 0; t < triangleCount; ++t) {
        if (areas_[static_cast<std::size_t>(t)] == NavArea::Walkable) {
            continue;
        }
        float lo[3];
        float hi[3];
        triangleBounds(t, lo, hi);
        // The test uses the walkable bounds, not the growing result, so a row of obstacles cannot
        // stretch the grid step by step. With a floor from x = 0 to 10, an obstacle from 10.5 to
        // 12 counts and moves the edge to 12, while one from 12.5 to 13 is skipped because 12.5 is
        // beyond 11. Height plays no part in the test.
        if (hi[0] < walkMin[0] - kObstacleReach || lo[0] > walkMax[0] + kObstacleReach ||
            hi[2] < walkMin[2] - kObstacleReach || lo[2] > walkMax[2] + kObstacleReach) {
            continue;
        }
        rcVmin(bmin, lo);
        rcVmax(bmax, hi);
    }
}

// Failures come back as a null mesh with a message and are not logged here. Settings and input are
// checked first, because the later steps divide by the cell size and index the arrays.
NavMeshBuildResult NavMeshBuilder::Build(const NavMeshSettings& settings) const {
    if (const std::string problem = settings.Validate(); !problem.empty()) {
        return Fail("navigation mesh settings: " + problem);
    }
    if (areas_.empty()) {
        return Fail("navigation mesh: no input triangles");
    }
    // Taken once, so the lookup here and the Store after a full build use the same key.
    const std::string input = InputBytes(settings);
    // An empty result means a miss. The bytes are copied into memory from dtAlloc, the allocator
    // Detour uses for a freshly built tile, so NavMeshData::Create receives the same kind of
    // buffer on both paths. If the allocation or Create fails, the code falls through to a full
    // build.
    if (std::vector<unsigned char> cached = NavMeshTileCache::Find(input); !cached.empty()) {
        auto* tileData = static_cast<unsigned char*>(dtAlloc(cached.size(), DT_ALLOC_PERM));
        if (tileData != nullptr) {
            std::memcpy(tileData, cached.data(), cached.size());
            std::string error;
            std::unique_ptr<NavMeshData> mesh =
                NavMeshData::Create(tileData, static_cast<int>(cached.size()), settings, error);
            if (mesh != nullptr) {
                return NavMeshBuildResult{std::move(mesh), ""};
            }
        }
    }
    const int vertexCount = static_cast<int>(vertices_.size() / 3);
    const int triangleCount = static_cast<int>(areas_.size());

    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    config.walkableHeight = settings.WalkableHeightVoxels();
    config.walkableClimb = settings.WalkableClimbVoxels();
    config.walkableRadius = settings.WalkableRadiusVoxels();
    // Recast wants this length in cells, and the cast rounds down: 5 metres at a cell size of 0.3
    // gives 16.
    config.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / settings.cellSize);
    config.maxSimplificationError = settings.maxSimplificationError;
    config.minRegionArea = settings.minRegionArea;
    config.mergeRegionArea = settings.mergeRegionArea;
    config.maxVertsPerPoly = settings.maxVertsPerPoly;
    // Sampling finer than about one cell is turned into 0, which switches height detail off below.
    // At a cell size of 0.3 the limit is 0.27, so 0.2 becomes 0 and 0.5 stays 0.5.
    config.detailSampleDist =
        settings.detailSampleDistance < 0.9f * settings.cellSize ? 0.0f : settings.detailSampleDistance;
    config.detailSampleMaxError = settings.detailSampleMaxError;
    BuildBounds(config.bmin, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    // The grid size is rounded to whole cells, so an input narrower than half a cell gives 0: 0.1
    // metres at a cell size of 0.3 does.
    if (config.width <= 0 || config.height <= 0) {
        return Fail("navigation mesh: the input has no horizontal extent");
    }
    constexpr long long kMaxCells = 4096LL * 4096LL;
    // Widened before multiplying, because the product of two ints could overflow. The limit is on
    // the area, not on each side: 5000 x 3000 cells pass.
    if (static_cast<long long>(config.width) * config.height > kMaxCells) {
        return Fail("navigation mesh: the input spans " + std::to_string(config.width) + " x " +
                    std::to_string(config.height) + " cells, too many for one tile; raise cellSize");
    }

    RecastContext context;
    RecastData data;
    if (data.solid == nullptr || data.compact == nullptr || data.contours == nullptr ||
        data.polys == nullptr || data.detail == nullptr) {
        return Fail("navigation mesh: out of memory");
    }
    if (!rcCreateHeightfield(&context, *data.solid, config.width, config.height, config.bmin, config.bmax,
                             config.cs, config.ch)) {
        return Fail(StageError("creating the height field", context));
    }

    // Walkable input gets Recast's slope test; obstacle input stays RC_NULL_AREA, so a span topped by
    // an obstacle is never floor.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
    std::vector<int> walkable;
    for (int t = 0; t < triangleCount; ++t) {
        if (areas_[static_cast<std::size_t>(t)] == NavArea::Walkable) {
            walkable.push_back(t);
        }
    }
    {
        // The slope test would mark obstacle triangles as floor too, so it gets a packed list of
        // just the walkable ones. Its results go back through walkable[i]: if triangles 1 and 2 of
        // three are walkable, results 0 and 1 land in areas[1] and areas[2].
        std::vector<int> walkableTriangles;
        walkableTriangles.reserve(walkable.size() * 3);
        for (int t : walkable) {
            for (int k = 0; k < 3; ++k) {
                walkableTriangles.push_back(triangles_[static_cast<std::size_t>(t * 3 + k)]);
            }
        }
        std::vector<unsigned char> walkableAreas(walkable.size(), RC_NULL_AREA);
        rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices_.data(), vertexCount,
                                walkableTriangles.data(), static_cast<int>(walkable.size()),
                                walkableAreas.data());
        for (std::size_t i = 0; i < walkable.size(); ++i) {
            areas[static_cast<std::size_t>(walkable[i])] = walkableAreas[i];
        }
    }
    if (!rcRasterizeTriangles(&context, vertices_.data(), vertexCount, triangles_.data(), areas.data(),
                              triangleCount, *data.solid, config.walkableClimb)) {
        return Fail(StageError("rasterising the triangles", context));
    }
    // The first filter can make spans walkable again when they lie within a climb of the floor
    // below, which would undo the ledge filter if it ran later. The other two take walkable spans
    // away.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *data.solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *data.solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *data.solid);

    if (!rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *data.solid,
                                   *data.compact)) {
        return Fail(StageError("compacting the height field", context));
    }
    // The compact field keeps walkable spans alone, so obstacles and steep faces that were
    // rasterised do not count here.
    if (data.compact->spanCount == 0) {
        return Fail("navigation mesh: nothing is walkable (walkable triangles must face up: clockwise seen "
                    "from above, slope at most agentMaxSlope, with agentHeight of headroom)");
    }
    // Rasterising covers just the surfaces of a box, so floor enclosed by a tall one could still
    // have headroom. Clearing the whole volume removes it. This comes before the erosion so that
    // the agent radius is also kept clear around obstacles. Nine floats are three corners, the
    // least that encloses an area.
    for (const Volume& volume : obstacleVolumes_) {
        if (volume.footprint.size() >= 9) {
            rcMarkConvexPolyArea(&context, volume.footprint.data(),
                                 static_cast<int>(volume.footprint.size() / 3), volume.minY, volume.maxY,
                                 RC_NULL_AREA, *data.compact);
        }
    }
    // Shrinks the floor by the agent radius, so the finished mesh describes where the agent's
    // centre may be.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *data.compact)) {
        return Fail(StageError("eroding by the agent radius", context));
    }
    // The region step grows its regions from these distances, so the field must be built after the
    // last change to the walkable areas.
    if (!rcBuildDistanceField(&context, *data.compact)) {
        return Fail(StageError("building the distance field", context));
    }
    // The border size is 0 because the mesh is one tile with no neighbours to join.
    if (!rcBuildRegions(&context, *data.compact, 0, config.minRegionArea, config.mergeRegionArea)) {
        return Fail(StageError("building regions", context));
    }
    if (!rcBuildContours(&context, *data.compact, config.maxSimplificationError, config.maxEdgeLen,
                         *data.contours)) {
        return Fail(StageError("building contours", context));
    }
    if (!rcBuildPolyMesh(&context, *data.contours, config.maxVertsPerPoly, *data.polys)) {
        return Fail(StageError("building polygons", context));
    }
    if (data.polys->npolys == 0) {
        return Fail("navigation mesh: nothing is walkable after removing areas narrower than the agent or "
                    "smaller than minRegionArea");
    }
    // Detour indexes vertices with 16 bits and refuses 65535 or more; testing here gives a message
    // that names the cause.
    if (data.polys->nverts >= 0xffff) {
        return Fail("navigation mesh: too many vertices (" + std::to_string(data.polys->nverts) +
                    ") for one tile; raise cellSize");
    }
    // Without height detail Detour triangulates each polygon itself, which is exact for flat floors.
    const bool detail = config.detailSampleDist > 0.0f;
    if (detail && !rcBuildPolyMeshDetail(&context, *data.polys, *data.compact, config.detailSampleDist,
                                         config.detailSampleMaxError, *data.detail)) {
        return Fail(StageError("building the height detail", context));
    }

    // Detour's default filter skips polygons with flags 0, which is what Recast leaves.
    for (int i = 0; i < data.polys->npolys; ++i) {
        data.polys->flags[i] = data.polys->areas[i] == RC_WALKABLE_AREA ? settings.walkableFlags : 0;
    }

    // These pointers borrow from `data`, which lives until Build returns. Polygon vertices are in
    // cells counted from bmin: at a cell size of 0.3, an x of 10 lies 3 metres from bmin.x.
    dtNavMeshCreateParams params{};
    params.verts = data.polys->verts;
    params.vertCount = data.polys->nverts;
    params.polys = data.polys->polys;
    params.polyAreas = data.polys->areas;
    params.polyFlags = data.polys->flags;
    params.polyCount = data.polys->npolys;
    params.nvp = data.polys->nvp;
    if (detail) {
        params.detailMeshes = data.detail->meshes;
        params.detailVerts = data.detail->verts;
        params.detailVertsCount = data.detail->nverts;
        params.detailTris = data.detail->tris;
        params.detailTriCount = data.detail->ntris;
    }
    // Detour takes the agent's sizes in world units, unlike the voxel counts given to Recast in
    // config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, data.polys->bmin);
    rcVcopy(params.bmax, data.polys->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;

    unsigned char* tileData = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tileData, &tileSize)) {
        return Fail("navigation mesh: Detour could not create the tile data");
    }
    // Stored before the buffer is handed to NavMeshData::Create, while the bytes are still exactly
    // what Detour produced.
    NavMeshTileCache::Store(input, tileData, static_cast<size_t>(tileSize));
    std::string error;
    std::unique_ptr<NavMeshData> mesh = NavMeshData::Create(tileData, tileSize, settings, error);
    if (mesh == nullptr) {
        return Fail("navigation mesh: " + error);
    }
    return NavMeshBuildResult{std::move(mesh), ""};
}

// The key must contain everything that affects the tile. A setting that Build starts to use has to
// be added here too, or a tile built with another value would be found. The same triangles added
// in a different order give a different key.
std::string NavMeshBuilder::InputBytes(const NavMeshSettings& settings) const {
    std::string bytes;
    const auto put = [&bytes](const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    const auto putVector = [&put](const auto& values) {
        // The count in front marks where each array ends; without it, bytes could move from one
        // array to the next and still give the same key.
        const size_t count = values.size();
        put(&count, sizeof count);
        put(values.data(), count * sizeof(values[0]));
    };
    // Values are copied into plain arrays, so no padding bytes with arbitrary contents get into
    // the key.
    const float metric[] = {settings.agentRadius,
                            settings.agentHeight,
                            settings.agentMaxClimb,
                            settings.agentMaxSlope,
                            settings.cellSize,
                            settings.cellHeight,
                            settings.maxEdgeLength,
                            settings.maxSimplificationError,
                            settings.detailSampleDistance,
                            settings.detailSampleMaxError};
    const int counts[] = {settings.minRegionArea, settings.mergeRegionArea, settings.maxVertsPerPoly,
                          settings.walkableFlags};
    put(metric, sizeof metric);
    put(counts, sizeof counts);
    putVector(vertices_);
    putVector(triangles_);
    putVector(areas_);
    // Volumes are not implied by the triangles: the same obstacle corners added through
    // AddTriangles leave no volume and can build a different mesh.
    for (const Volume& volume : obstacleVolumes_) {
        putVector(volume.footprint);
        put(&volume.minY, sizeof volume.minY);
        put(&volume.maxY, sizeof volume.maxY);
    }
    return bytes;
}

} // namespace rs
