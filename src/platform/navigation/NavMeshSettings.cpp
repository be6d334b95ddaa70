/*
 * Checks mesh settings and turns their metric lengths into whole voxel counts. Validate stops at
 * the first failed test, so the order of its tests decides which message a caller sees. Height and
 * radius round up while climb rounds down, so rounding adds clearance and never adds a step beyond
 * the small slack.
 */
#include "platform/navigation/NavMeshSettings.h"

#include <cmath>

namespace rs {
namespace {

// Quotients such as 0.4 / 0.1 land a hair off an integer in float; do not let that add a voxel.
constexpr float kVoxelSlack = 1e-3f;

// The finite test is there for infinity, which would pass the comparison; NaN fails either way.
bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}
bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f;
}

} // namespace

std::string NavMeshSettings::Validate() const {
    if (!Positive(agentRadius)) {
        return "agentRadius must be a positive number";
    }
    if (!Positive(agentHeight)) {
        return "agentHeight must be a positive number";
    }
    if (!NonNegative(agentMaxClimb)) {
        return "agentMaxClimb must be zero or more";
    }
    if (!std::isfinite(agentMaxSlope) || agentMaxSlope <= 0.0f || agentMaxSlope >= 90.0f) {
        return "agentMaxSlope must lie strictly between 0 and 90 degrees";
    }
    if (!Positive(cellSize)) {
        return "cellSize must be a positive number";
    }
    if (!Positive(cellHeight)) {
        return "cellHeight must be a positive number";
    }
    if (!NonNegative(maxEdgeLength)) {
        return "maxEdgeLength must be zero or more";
    }
    if (!NonNegative(maxSimplificationError)) {
        return "maxSimplificationError must be zero or more";
    }
    if (minRegionArea < 0 || mergeRegionArea < 0) {
        return "minRegionArea and mergeRegionArea must be zero or more";
    }
    if (maxVertsPerPoly < 3 || maxVertsPerPoly > 6) {
        return "maxVertsPerPoly must be between 3 and 6";
    }
    if (!NonNegative(detailSampleDistance) || !NonNegative(detailSampleMaxError)) {
        return "detailSampleDistance and detailSampleMaxError must be zero or more";
    }
    if (walkableFlags == 0) {
        return "walkableFlags is 0: every navigation query would skip the mesh's polygons";
    }
    // Stands after the cellHeight test because the count divides by it. At 0.1 per cell a height
    // of 0.2 gives 2 voxels and is refused.
    if (WalkableHeightVoxels() < 3) {
        return "agentHeight must span at least 3 cells of cellHeight";
    }
    return "";
}

int NavMeshSettings::WalkableHeightVoxels() const {
    return static_cast<int>(std::ceil(agentHeight / cellHeight - kVoxelSlack));
}

// The slack is added here, not subtracted, because floor would turn a quotient of 3.9999 into 3
// instead of 4.
int NavMeshSettings::WalkableClimbVoxels() const {
    return static_cast<int>(std::floor(agentMaxClimb / cellHeight + kVoxelSlack));
}

// The defaults 0.4 and 0.22 give about 1.82, which becomes 2 cells, or 0.44 m of clearance.
int NavMeshSettings::WalkableRadiusVoxels() const {
    return static_cast<int>(std::ceil(agentRadius / cellSize - kVoxelSlack));
}

} // namespace rs
