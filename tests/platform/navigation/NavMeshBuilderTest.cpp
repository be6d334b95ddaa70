/*
 * Checks that the builder turns triangles and boxes into a navigation mesh, and that it refuses
 * input it cannot use. The tests add walkable and obstacle geometry, build with some settings, and
 * probe the mesh with SamplePosition, which gives the nearest point of the mesh within a distance
 * or nothing. Failures come back as a null mesh and a message. Builds also go through a tile cache
 * shared by the whole process, so the test that counts its tiles clears it first.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include "NavTestLevels.h"
#include "platform/navigation/NavMeshTileCache.h"

#include <cmath>
#include <functional>
#include <limits>

namespace rs {
namespace {

// Two triangles of a square floor at height y, clockwise seen from above (+x right, +z up the page).
void AddQuad(NavMeshBuilder& builder, float half, float y, bool clockwise, NavArea area = NavArea::Walkable) {
    const Vec3 vertices[] = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
    // Corners 0 to 3 are near left, near right, far right and far left, so 0, 3, 2 goes up the
    // left side and then right: clockwise. The other list visits the same corners the other way
    // round and faces down.
    const int cw[] = {0, 3, 2, 0, 2, 1};
    const int ccw[] = {0, 1, 2, 0, 2, 3};
    // In a helper a failed ASSERT returns from the helper only, and the test that called it goes
    // on.
    ASSERT_TRUE(builder.AddTriangles(vertices,
                                     clockwise ? std::span<const int>(cw) : std::span<const int>(ccw), area));
}

TEST(NavMeshBuilderTest, ClockwiseFloorSeenFromAboveIsWalkable) {
    NavMeshBuilder builder;
    AddQuad(builder, 10.0f, 0.0f, true);
    NavMeshBuildResult result = builder.Build(NavMeshSettings{});
    ASSERT_TRUE(result.mesh) << result.error;
    EXPECT_GT(result.mesh->PolygonCount(), 0);
    // The point lies well inside the floor, so the nearest point of the mesh has the same x and z
    // and only the height may differ.
    const std::optional<Vec3> point = result.mesh->SamplePosition(Vec3(1.0f, 0.0f, 2.0f), 0.5f);
    ASSERT_TRUE(point);
    EXPECT_NEAR(point->x, 1.0f, 1e-3f);
    EXPECT_NEAR(point->z, 2.0f, 1e-3f);
    // The surface lies within one cell height above the floor.
    EXPECT_GE(point->y, -1e-3f);
    EXPECT_LE(point->y, NavMeshSettings{}.cellHeight + 1e-3f);
}

// One input that must not build. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores. The setup may change the geometry, the settings or
// both, and the error needs only to contain the given text.
struct FailureCase {
    const char* name;
    std::function<void(NavMeshBuilder&, NavMeshSettings&)> setUp;
    const char* errorContains;
};

class NavMeshBuilderFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(NavMeshBuilderFailureTest, FailsWithMessage) {
    NavMeshBuilder builder;
    NavMeshSettings settings;
    GetParam().setUp(builder, settings);
    NavMeshBuildResult result = builder.Build(settings);
    EXPECT_EQ(result.mesh, nullptr);
    EXPECT_NE(result.error.find(GetParam().errorContains), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBuilderFailureTest,
    testing::Values(FailureCase{"NoTriangles", [](NavMeshBuilder&, NavMeshSettings&) {},
                                "no input triangles"},
                    FailureCase{"FlippedFloor",
                                [](NavMeshBuilder& b, NavMeshSettings&) { AddQuad(b, 10.0f, 0.0f, false); },
                                "nothing is walkable"},
                    FailureCase{"OnlyObstacles",
                                [](NavMeshBuilder& b, NavMeshSettings&) {
                                    // The box's top is 10 m square, wide enough to stand on, so
                                    // only its obstacle area keeps it from being floor.
                                    b.AddBox(Vec3(0.0f), Vec3(5.0f, 1.0f, 5.0f), math::kIdentity,
                                             NavArea::Obstacle);
                                },
                                "nothing is walkable"},
                    FailureCase{"TooSteep",
                                [](NavMeshBuilder& b, NavMeshSettings&) {
                                    // A 60 degree ramp, above the 45 degree limit.
                                    const float rise = 10.0f * std::tan(60.0f * math::kDeg2Rad);
                                    // Over a run of 10 m, 60 degrees rise about 17.3 m.
                                    const Vec3 v[] = {{0, 0, 0}, {0, rise, 10}, {10, rise, 10}, {10, 0, 0}};
                                    // Clockwise seen from above, so the slope is what rules the
                                    // ramp out and not the way it faces.
                                    const int i[] = {0, 1, 2, 0, 2, 3};
                                    b.AddTriangles(v, i, NavArea::Walkable);
                                },
                                "nothing is walkable"},
                    FailureCase{"TooNarrow",
                                [](NavMeshBuilder& b, NavMeshSettings&) {
                                    // 0.6 m wide: less than two agent radii once the edges are eroded.
                                    b.AddBox(Vec3(0.0f, -0.1f, 0.0f), Vec3(0.3f, 0.1f, 10.0f),
                                             math::kIdentity, NavArea::Walkable);
                                },
                                "nothing is walkable"},
                    FailureCase{"ZeroPolygonFlags",
                                [](NavMeshBuilder& b, NavMeshSettings& s) {
                                    AddQuad(b, 10.0f, 0.0f, true);
                                    // The floor itself is good, here and in the cases below, so
                                    // the one bad setting is the only cause and the message must
                                    // name it.
                                    s.walkableFlags = 0;
                                },
                                "walkableFlags"},
                    FailureCase{"ZeroCellSize",
                                [](NavMeshBuilder& b, NavMeshSettings& s) {
                                    AddQuad(b, 10.0f, 0.0f, true);
                                    s.cellSize = 0.0f;
                                },
                                "cellSize"},
                    FailureCase{"NanRadius",
                                [](NavMeshBuilder& b, NavMeshSettings& s) {
                                    AddQuad(b, 10.0f, 0.0f, true);
                                    // Comparisons with NaN are false, so a plain test for a
                                    // negative radius would let it through.
                                    s.agentRadius = std::numeric_limits<float>::quiet_NaN();
                                },
                                "agentRadius"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST(NavMeshBuilderTest, RefusesBadTrianglesAndKeepsWhatItHas) {
    // Has to exist before the refused calls, whose errors it collects.
    test::ErrorRecorder log;
    NavMeshBuilder builder;
    AddQuad(builder, 10.0f, 0.0f, true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sound vertices, so that the first two refusals can only come from the index lists.
    const Vec3 good[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const Vec3 bad[] = {{0, 0, 0}, {0, nan, 1}, {1, 0, 0}};
    // Three vertices allow indexes 0 to 2, so 3 is the first one out of range.
    const int outOfRange[] = {0, 1, 3};
    // The number of indexes must be a multiple of three.
    const int notTriangles[] = {0, 1};
    const int triangle[] = {0, 1, 2};
    EXPECT_FALSE(builder.AddTriangles(good, outOfRange, NavArea::Walkable, "rock"));
    EXPECT_FALSE(builder.AddTriangles(good, notTriangles, NavArea::Walkable, "rock"));
    EXPECT_FALSE(builder.AddTriangles(bad, triangle, NavArea::Walkable, "rock"));
    // The second vector holds half extents, which cannot be negative.
    EXPECT_FALSE(builder.AddBox(Vec3(0.0f), Vec3(-1.0f), math::kIdentity, NavArea::Obstacle, "crate"));
    // Only the floor's two triangles are there: a refused call adds nothing, not even a part of
    // its input.
    EXPECT_EQ(builder.TriangleCount(), 2);
    // One error for each refused call, in call order, with the name the caller passed. This must
    // be an ASSERT because the next lines index into the list.
    ASSERT_EQ(log.errors.size(), 4u);
    EXPECT_NE(log.errors[0].find("rock"), std::string::npos);
    EXPECT_NE(log.errors[3].find("crate"), std::string::npos);
    EXPECT_TRUE(builder.Build(NavMeshSettings{}).mesh);
}

TEST(NavMeshBuilderTest, ObstacleCarvesTheFloorWidenedByTheAgentRadius) {
    const float radius = NavMeshSettings{}.agentRadius;
    // A 2 m box: its top is not floor and the floor under and beside it is gone.
    std::unique_ptr<NavMeshData> mesh = test::BuildFloor(10.0f, {{Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f)}});
    ASSERT_TRUE(mesh);
    // The box is centred at y 1 with half extents of 1, so its top is at y 2.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0.0f, 2.0f, 0.0f), 0.5f));
    // The hole reaches 1 m plus the radius from the centre, so a search of 1 m finds nothing.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 1.0f));
    // Beside the box, whose side is at x 1, but still in the strip kept free for the agent's
    // radius.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(1.2f, 0.0f, 0.0f), 0.1f));
    const std::optional<Vec3> beside = mesh->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 2.0f);
    ASSERT_TRUE(beside);
    // The hole is square, so the larger of the two offsets tells how far the point is from the
    // box. The 0.1 leaves room for edges that follow the grid's cells.
    EXPECT_GE(std::max(std::abs(beside->x), std::abs(beside->z)), 1.0f + radius - 0.1f);
    // The point is 0.3 m past the hole's edge and the search goes 0.2 m, so floor must lie close
    // to it and not merely somewhere around.
    EXPECT_TRUE(mesh->SamplePosition(Vec3(1.0f + radius + 0.3f, 0.0f, 0.0f), 0.2f));
}

// A second build from the same boxes takes the tile of the first; any change of the boxes or the
// settings builds a mesh of its own (a tile kept from before would leave the wall where it stood).
TEST(NavMeshBuilderTest, TheSameInputGivesTheTileBuiltBeforeAndAChangedOneItsOwn) {
    // Earlier tests in the same process leave their tiles behind, and the sizes below count from
    // zero.
    NavMeshTileCache::Clear();
    const auto build = [](float wallX, float radius) {
        NavMeshBuilder builder;
        builder.AddBox(Vec3(0.0f, -0.25f, 0.0f), Vec3(10.0f, 0.25f, 10.0f), math::kIdentity,
                       NavArea::Walkable);
        builder.AddBox(Vec3(wallX, 1.0f, 0.0f), Vec3(0.25f, 1.0f, 5.0f), math::kIdentity, NavArea::Obstacle);
        NavMeshSettings settings;
        settings.agentRadius = radius;
        NavMeshBuildResult result = builder.Build(settings);
        EXPECT_TRUE(result.mesh) << result.error;
        // The mesh is a member of a local, which a return statement does not move by itself, and a
        // unique_ptr cannot be copied.
        return std::move(result.mesh);
    };
    // Floor right where asked (the mesh lies up to a cell above the floor's top).
    const auto walkable = [](const NavMeshData& mesh, float x) {
        const std::optional<Vec3> p = mesh.SamplePosition(Vec3(x, 0.0f, 0.0f), 0.5f);
        // Under a wall the search may still find the edge of the hole, so finding a point is not
        // enough: it must also lie where it was asked for.
        return p && std::abs(p->x - x) < 0.05f && std::abs(p->z) < 0.05f;
    };
    const std::unique_ptr<NavMeshData> first = build(0.0f, 0.4f);
    ASSERT_EQ(NavMeshTileCache::Size(), 1u);
    const std::unique_ptr<NavMeshData> again = build(0.0f, 0.4f);
    ASSERT_TRUE(first && again);
    // The size stays at 1, so the second build added no tile of its own.
    EXPECT_EQ(NavMeshTileCache::Size(), 1u);
    EXPECT_EQ(again->PolygonCount(), first->PolygonCount());
    EXPECT_EQ(again->BoundsMin(), first->BoundsMin());
    EXPECT_EQ(again->BoundsMax(), first->BoundsMax());
    EXPECT_FALSE(walkable(*again, 0.0f));

    const std::unique_ptr<NavMeshData> moved = build(4.0f, 0.4f);
    ASSERT_TRUE(moved);
    // The wall now covers x 3.75 to 4.25, or 3.35 to 4.65 with the radius, so its old place is
    // floor again.
    EXPECT_TRUE(walkable(*moved, 0.0f));
    EXPECT_FALSE(walkable(*moved, 4.0f));
    const std::unique_ptr<NavMeshData> wider = build(0.0f, 1.0f);
    ASSERT_TRUE(wider);
    // The wall's side is at 0.25. A radius of 0.4 clears the floor up to 0.65 and leaves 0.9
    // walkable, while a radius of 1 clears it up to 1.25.
    EXPECT_TRUE(walkable(*first, 0.9f));
    EXPECT_FALSE(walkable(*wider, 0.9f));
    // Three different inputs, three tiles: the first wall, the moved one and the wider radius.
    EXPECT_EQ(NavMeshTileCache::Size(), 3u);
}

// A shipped tile is taken only for the very input it was built from: a file of another input (the
// level's boxes moved since the bake), of another tile format, or cut short gives nothing.
TEST(NavMeshTileCacheTest, AShippedFileGivesItsTileOnlyForItsOwnInput) {
    const std::string input = "the boxes and settings, as bytes";
    // Arbitrary bytes will do, as encoding and decoding hand the tile back without reading it as a
    // mesh.
    const std::vector<unsigned char> tile = {1, 2, 3, 4, 5};
    const std::string file = NavMeshTileCache::Encode(input, tile);
    EXPECT_EQ(NavMeshTileCache::Decode(file, input), tile);
    std::string otherFormat = file;
    // Flips one bit of the last character on the file's first line, so the rest of the file still
    // matches.
    otherFormat[otherFormat.find('\n') - 1] ^= 1;
    std::string otherInput = input;
    // The length stays the same, so comparing sizes alone could not tell the two inputs apart.
    otherInput.back() ^= 1;
    const struct {
        const char* what;
        std::string file;
        std::string input;
    } refused[] = {{"another input of the same size", file, otherInput},
                   {"a longer input", file, input + "x"},
                   {"another tile format", otherFormat, input},
                   {"a file cut short", file.substr(0, file.size() - 1), input},
                   {"an empty file", "", input}};
    for (const auto& c : refused) {
        // An empty result is how Decode says no.
        EXPECT_TRUE(NavMeshTileCache::Decode(c.file, c.input).empty()) << c.what;
    }
    // Names differ with the input, so tiles of these two inputs can lie side by side.
    EXPECT_NE(NavMeshTileCache::FileName(input), NavMeshTileCache::FileName(otherInput));
}

TEST(NavMeshBuilderTest, TallObstacleLeavesNoFloorInside) {
    // 4 × 6 × 4 m: inside, the floor has more than an agent's headroom under the box's top.
    std::unique_ptr<NavMeshData> mesh =
        test::BuildFloor(10.0f, {{Vec3(0.0f, 3.0f, 0.0f), Vec3(2.0f, 3.0f, 2.0f)}});
    ASSERT_TRUE(mesh);
    // The walls stand 2 m from the centre, so a point found within 1.5 m could only be floor
    // inside the box.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 1.5f));
}

TEST(NavMeshBuilderTest, RotatedObstacleCarvesItsOwnFootprint) {
    // A thin wall turned 90 degrees about y runs along x instead of z.
    NavMeshBuilder builder;
    builder.AddBox(Vec3(0.0f, -0.25f, 0.0f), Vec3(10.0f, 0.25f, 10.0f), math::kIdentity, NavArea::Walkable);
    // Before the turn the wall is 0.5 m thick along x and 10 m long along z. Afterwards it covers
    // x -5 to 5 and z -0.25 to 0.25.
    builder.AddBox(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.25f, 1.0f, 5.0f), math::Euler(0.0f, 90.0f, 0.0f),
                   NavArea::Obstacle);
    NavMeshBuildResult result = builder.Build(NavMeshSettings{});
    ASSERT_TRUE(result.mesh) << result.error;
    // The two probes would swap their results if the rotation were ignored: x 4 would be free and
    // z 4 would be inside the wall.
    EXPECT_FALSE(result.mesh->SamplePosition(Vec3(4.0f, 0.0f, 0.0f), 0.3f));
    EXPECT_TRUE(result.mesh->SamplePosition(Vec3(0.0f, 0.0f, 4.0f), 0.3f));
}

TEST(NavMeshBuilderTest, SceneryFarOutsideTheFloorLeavesTheMeshAsItIs) {
    // The floor with a fence along one edge, then the same with trees and houses standing well clear
    // of it: the grid must not grow or shift its cells, so every edge stays where it was.
    auto build = [](bool scenery) {
        NavMeshBuilder builder;
        builder.AddBox(Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 0.5f, 10.0f), math::kIdentity, NavArea::Walkable);
        // The fence covers x 10 to 10.6. It touches the floor's edge, so unlike the scenery it
        // does affect the mesh.
        builder.AddBox(Vec3(10.3f, 0.5f, 0.0f), Vec3(0.3f, 0.5f, 10.0f), math::kIdentity, NavArea::Obstacle);
        if (scenery) {
            for (const Vec3& at :
                 {Vec3(-23.37f, 1.5f, 4.0f), Vec3(31.1f, 1.5f, -7.0f), Vec3(2.0f, 1.75f, 57.9f)}) {
                // Were these boxes counted in the grid's bounds, the low x side would move out to
                // -23.97 and the cells could fall differently on the floor.
                builder.AddBox(at, Vec3(0.6f, 1.5f, 0.6f), math::kIdentity, NavArea::Obstacle);
            }
        }
        NavMeshBuildResult result = builder.Build(NavMeshSettings{});
        EXPECT_TRUE(result.mesh) << result.error;
        return std::move(result.mesh);
    };
    const std::unique_ptr<NavMeshData> plain = build(false);
    const std::unique_ptr<NavMeshData> dressed = build(true);
    ASSERT_TRUE(plain && dressed);
    EXPECT_EQ(dressed->PolygonCount(), plain->PolygonCount());
    // The probes lie 2 m outside the floor, one on each side, so the nearest point is on that
    // side's edge and shows where the edge runs.
    for (const Vec3& probe : {Vec3(-12.0f, 0.0f, 3.3f), Vec3(12.0f, 0.0f, -6.1f), Vec3(1.7f, 0.0f, 12.0f),
                              Vec3(-4.2f, 0.0f, -12.0f)}) {
        const std::optional<Vec3> a = plain->SamplePosition(probe, 4.0f);
        const std::optional<Vec3> b = dressed->SamplePosition(probe, 4.0f);
        ASSERT_TRUE(a && b);
        // Compared exactly, since even a small shift of the cells would move an edge.
        EXPECT_EQ(*a, *b) << probe.x << "," << probe.z;
    }
}

} // namespace
} // namespace rs
