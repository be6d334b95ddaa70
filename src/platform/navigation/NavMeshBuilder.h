#pragma once

#include "platform/core/Math.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavMeshSettings.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rs {

// What a triangle contributes to the mesh. Walkable triangles become floor where their slope and the
// headroom above them allow; obstacle triangles are solid but never walkable, so they carve holes
// (widened by the agent radius) into the floor below and around them.
enum class NavArea : unsigned char { Walkable, Obstacle };

struct NavMeshBuildResult {
    std::unique_ptr<NavMeshData> mesh;
    std::string error; // set when mesh is null
};

// Collects world-space triangles and builds a single-tile navigation mesh with Recast and Detour.
// Floor edges end agentRadius plus one cell inside the geometry's border (the outer cell is a ledge).
// A walkable triangle faces up when cross(b − a, c − a) has a positive y: in our left-handed world
// that is clockwise seen from above, the same winding as a front face. AddBox emits that winding.
class NavMeshBuilder {
public:
    // `indices` holds three vertex indices per triangle. Returns false (and adds nothing) when an
    // index is out of range, the count is not a multiple of 3 or a vertex is not finite; `what`
    // names the source in the logged error.
    bool AddTriangles(std::span<const Vec3> vertices, std::span<const int> indices, NavArea area,
                      const std::string& what = "triangles");
    // A box of the given half extents, rotated about its centre. Non-finite or negative sizes are
    // refused like bad triangles. An obstacle box also clears all floor within its volume, so a box
    // taller than the agent leaves no walkable island inside it.
    bool AddBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation, NavArea area,
                const std::string& what = "box");
    void Clear();

    int TriangleCount() const { return static_cast<int>(areas_.size()); }

    // Builds the mesh; never throws. Fails with a message when the settings are bad, there are no
    // triangles, nothing is walkable or a Recast or Detour stage fails. The same input as an earlier
    // build of the run gives that build's tile again without building it (NavMeshTileCache).
    NavMeshBuildResult Build(const NavMeshSettings& settings) const;

private:
    std::vector<float> vertices_; // x, y, z per vertex
    std::vector<int> triangles_;  // three vertex indices per triangle
    std::vector<NavArea> areas_;  // one per triangle
    struct Volume {
        std::vector<float> footprint; // convex, x y z per corner
        float minY;
        float maxY;
    };
    static Volume Footprint(const std::array<Vec3, 8>& corners);
    // The height field's bounds: the walkable input and the obstacles close to it.
    void BuildBounds(float* bmin, float* bmax) const;
    // Everything the build reads, as bytes: the key of a tile built before (NavMeshTileCache).
    std::string InputBytes(const NavMeshSettings& settings) const;
    std::vector<Volume> obstacleVolumes_;
};

} // namespace rs
