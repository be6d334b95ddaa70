/*
 * Builds small navigation meshes from boxes for the tests and collects the errors logged
 * meanwhile. BuildFloor centres a square floor on the origin and hands it to BuildLevel, which
 * feeds a NavMeshBuilder and passes the mesh to the caller.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace rs::test {

struct Box {
    Vec3 centre;
    Vec3 halfExtents;
};

// A floor slab (top at y = 0) with obstacle boxes standing on it; fails the test when it does not build.
inline std::unique_ptr<NavMeshData> BuildLevel(const Vec3& floorMin, const Vec3& floorMax,
                                               const std::vector<Box>& obstacles = {},
                                               const NavMeshSettings& settings = {}) {
    NavMeshBuilder builder;
    // A centre at y = -0.25 with a half height of 0.25 puts the top at y = 0.
    const Vec3 centre((floorMin.x + floorMax.x) * 0.5f, -0.25f, (floorMin.z + floorMax.z) * 0.5f);
    const Vec3 half((floorMax.x - floorMin.x) * 0.5f, 0.25f, (floorMax.z - floorMin.z) * 0.5f);
    builder.AddBox(centre, half, math::kIdentity, NavArea::Walkable, "floor");
    for (const Box& box : obstacles) {
        builder.AddBox(box.centre, box.halfExtents, math::kIdentity, NavArea::Obstacle, "obstacle");
    }
    NavMeshBuildResult result = builder.Build(settings);
    EXPECT_TRUE(result.mesh) << result.error;
    // result.mesh is a member, so it needs the explicit move. After a failed build it is null, and
    // the caller has to check.
    return std::move(result.mesh);
}

inline std::unique_ptr<NavMeshData> BuildFloor(float halfSize, const std::vector<Box>& obstacles = {}) {
    return BuildLevel(Vec3(-halfSize, 0.0f, -halfSize), Vec3(halfSize, 0.0f, halfSize), obstacles);
}

// Records the error messages logged while it lives.
class ErrorRecorder {
public:
    // The sink captures this, which is why copying is deleted and the destructor removes the sink
    // before errors goes away.
    ErrorRecorder() {
        handle_ = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) {
                errors.emplace_back(message);
            }
        });
    }
    ~ErrorRecorder() { Log::RemoveSink(handle_); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    std::vector<std::string> errors;

private:
    int handle_ = 0;
};

} // namespace rs::test
