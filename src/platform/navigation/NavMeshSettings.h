#pragma once

#include <cstdint>
#include <string>

namespace rs {

// How a navigation mesh is voxelised and simplified. Lengths are in metres unless marked "voxels".
// The defaults suit an agent of radius 0.4 m and height 2 m: cells a half agent radius wide.
struct NavMeshSettings {
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;  // highest step an agent walks up
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.22f;      // horizontal voxel size (clearance: the radius rounded up to whole cells)
    float cellHeight = 0.1f;     // vertical voxel size; the surface lies up to one cell above the floor
    float maxEdgeLength = 3.2f;
    float maxSimplificationError = 1.3f; // voxels
    int minRegionArea = 64;              // voxels²; smaller islands are dropped
    int mergeRegionArea = 400;           // voxels²
    int maxVertsPerPoly = 6;             // 3..6
    float detailSampleDistance = 1.2f;   // 0 turns the height detail off
    float detailSampleMaxError = 0.1f;
    // Flags given to every walkable polygon. Detour's query filters skip polygons whose flags are 0,
    // so 0 is refused.
    std::uint16_t walkableFlags = 1;

    // "" when every value is usable, else a message naming the first bad field.
    std::string Validate() const;

    // Voxel counts Recast works with, derived from the metric values above.
    int WalkableHeightVoxels() const;
    int WalkableClimbVoxels() const;
    int WalkableRadiusVoxels() const;
};

} // namespace rs
