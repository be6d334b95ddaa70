/*
 * Checks the queries of a built navigation mesh: sampling a point within a distance, telling
 * islands apart, moving along the surface and finding the next corner of a way. Each fixture
 * builds one mesh before its suite, keeps it in a static pointer and deletes it afterwards, and
 * the tests in between only query it. A query that finds nothing answers with an empty optional,
 * or with polygon ref 0, so the tests check for a hit before they use the result.
 */
#include "platform/navigation/NavMeshData.h"

#include "NavTestLevels.h"

#include <cmath>
#include <limits>

namespace rs {
namespace {

// One row of the table: maxDistance is the radius of a sphere around point, and hit says whether
// any mesh point is expected inside it.
struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool hit;
};

class SamplePositionTest : public testing::TestWithParam<SampleCase> {
protected:
    // GoogleTest counts the TEST_P cases and the TEST_F on this fixture as two suites, so this
    // runs once for each, and the mesh is built, deleted and built again.
    static void SetUpTestSuite() {
        // Floor 0..10 on x and z. Its outer cells are ledges, and erosion by the agent radius comes on
        // top: the walkable edge lies at 0.6 and 9.4.
        mesh_ = test::BuildLevel(Vec3(0.0f), Vec3(10.0f, 0.0f, 10.0f)).release();
    }
    // BuildLevel's unique_ptr gave up ownership in SetUpTestSuite, so this delete is what frees
    // the mesh.
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static NavMeshData* mesh_;
};

NavMeshData* SamplePositionTest::mesh_ = nullptr;

TEST_P(SamplePositionTest, FindsPointsWithinTheSphereOnly) {
    ASSERT_NE(mesh_, nullptr);
    const SampleCase& c = GetParam();
    const std::optional<Vec3> point = mesh_->SamplePosition(c.point, c.maxDistance);
    EXPECT_EQ(point.has_value(), c.hit);
    if (point) {
        EXPECT_LE(glm::length(*point - c.point), c.maxDistance);
    }
}

// The edge rows sit at x = -1 with the walkable edge at x = 0.6, so the gap is 1.6 m: a reach of
// 1.7 hits and 1.5 misses. The rows 3 m above the floor bracket the height in the same way with
// 2.0 and 3.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SamplePositionTest,
    testing::Values(SampleCase{"OnTheFloor", {5.0f, 0.0f, 5.0f}, 0.5f, true},
                    SampleCase{"BesideAnEdge", {-1.0f, 0.0f, 5.0f}, 1.7f, true},
                    SampleCase{"BesideAnEdgeTooFar", {-1.0f, 0.0f, 5.0f}, 1.5f, false},
                    // The search box reaches the corner (0.6, 0.6) but the sphere does not: 2.26 m.
                    SampleCase{"BoxCornerOutsideTheSphere", {-1.0f, 0.0f, -1.0f}, 1.7f, false},
                    SampleCase{"CornerWithinReach", {-1.0f, 0.0f, -1.0f}, 2.4f, true},
                    SampleCase{"HighAbove", {5.0f, 3.0f, 5.0f}, 2.0f, false},
                    SampleCase{"AboveWithinReach", {5.0f, 3.0f, 5.0f}, 3.5f, true},
                    SampleCase{"FarAway", {50.0f, 0.0f, 50.0f}, 30.0f, false},
                    SampleCase{"ZeroDistance", {5.0f, 0.05f, 5.0f}, 0.0f, false},
                    SampleCase{"NegativeDistance", {5.0f, 0.0f, 5.0f}, -1.0f, false}),
    [](const testing::TestParamInfo<SampleCase>& param) { return param.param.name; });

// Uses the fixture without a parameter, so GetParam() must not be called here.
TEST_F(SamplePositionTest, NonFiniteInputIsLoggedAndMisses) {
    ASSERT_NE(mesh_, nullptr);
    test::ErrorRecorder log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh_->SamplePosition(Vec3(nan, 0.0f, 5.0f), 1.0f));
    EXPECT_FALSE(mesh_->SamplePosition(Vec3(5.0f, 0.0f, 5.0f), inf));
    // One error for each refused call: the NaN in the point and the infinite distance.
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST(NavMeshDataTest, SeparateFloorsAreSeparateIslands) {
    NavMeshBuilder builder;
    // The slabs cover x from -10 to -2 and from 2 to 10, which leaves a gap of 4 m with no floor
    // to join them.
    builder.AddBox(Vec3(-6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    builder.AddBox(Vec3(6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    NavMeshBuildResult result = builder.Build(NavMeshSettings{});
    ASSERT_TRUE(result.mesh) << result.error;
    const NavMeshData& mesh = *result.mesh;
    const Vec3 extents(0.5f);
    const NavMeshData::PolyRef left = mesh.FindNearestPoly(Vec3(-6.0f, 0.0f, 0.0f), extents);
    const NavMeshData::PolyRef leftEdge = mesh.FindNearestPoly(Vec3(-3.0f, 0.0f, 3.0f), extents);
    const NavMeshData::PolyRef right = mesh.FindNearestPoly(Vec3(6.0f, 0.0f, 0.0f), extents);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_EQ(mesh.IslandOf(left), mesh.IslandOf(leftEdge));
    EXPECT_NE(mesh.IslandOf(left), mesh.IslandOf(right));
    // Ref 0 stands for no polygon, and asking for its island gives 0.
    EXPECT_EQ(mesh.IslandOf(0), 0);
}

// A wall across the middle of a floor of ±10 m (x −4 … 4 at z = 0): a fighter's move slides along it
// and along the floor's end, and a way goes round its end.
class SurfaceMoveTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        mesh_ = test::BuildFloor(10.0f, {{Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 1.0f, 0.3f)}}).release();
    }
    static void TearDownTestSuite() {
        delete mesh_;
        mesh_ = nullptr;
    }
    static NavMeshData* mesh_;
    // How far a start or goal may lie from the mesh. A start at z = 11 is 1 m past the floor's end
    // and is brought back, while one at z = 30 is 20 m past it and is refused.
    static constexpr float kReach = 3.0f;
};
NavMeshData* SurfaceMoveTest::mesh_ = nullptr;

TEST_F(SurfaceMoveTest, AMoveStopsAtWallsAndTheFloorsEndAndSlidesAlongThem) {
    ASSERT_NE(mesh_, nullptr);
    const float wallSide = -0.3f - NavMeshSettings{}.agentRadius + 0.1f; // the walkable edge, give or take
    // The bounds are one-sided: the end may not lie beyond maxZ, and it must have come at least as
    // far as minX.
    struct Case {
        const char* name;
        Vec3 from, to;
        float maxZ, minX;
    };
    // The slanted row asks for 1.5 m along x and must still make 1.2 m of it after the wall has
    // stopped its z. The free row starts at x = -7, west of the wall's end at -4, and must reach
    // -6.01.
    const Case cases[] = {
        {"head on into the wall", {0, 0, -2}, {0, 0, 2}, wallSide, -0.1f},
        {"at a slant: slides along it", {0, 0, -1.5f}, {1.5f, 0, 1.5f}, wallSide, 1.2f},
        {"over the floor's end", {0, 0, 8}, {0, 0, 12}, 9.5f, -0.1f},
        {"from off the floor back onto it", {0, 0, 11}, {0, 0, 11.5f}, 9.5f, -0.1f},
        {"a free move is made in full", {-7, 0, -3}, {-6, 0, 3}, 3.01f, -6.01f},
    };
    for (const Case& c : cases) {
        const std::optional<Vec3> end = mesh_->MoveAlongSurface(c.from, c.to, kReach);
        ASSERT_TRUE(end) << c.name;
        EXPECT_LE(end->z, c.maxZ) << c.name;
        EXPECT_GE(end->x, c.minX) << c.name;
        EXPECT_FLOAT_EQ(end->y, c.to.y) << c.name;
        // The box is only 0.05 wide sideways, so the end must lie on the mesh in x and z, while
        // the 1.0 in height leaves room for a mesh that is not exactly level with the floor.
        EXPECT_NE(mesh_->FindNearestPoly(*end, Vec3(0.05f, 1.0f, 0.05f)), 0u)
            << c.name << ": not on the floor";
    }
    EXPECT_FALSE(mesh_->MoveAlongSurface(Vec3(0, 0, 30), Vec3(0, 0, 31), kReach)) << "far off the floor";
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh_->MoveAlongSurface(Vec3(inf, 0, 0), Vec3(0, 0, 1), kReach));
}

TEST_F(SurfaceMoveTest, TheNextCornerOfAWayGoesRoundTheWall) {
    ASSERT_NE(mesh_, nullptr);
    const std::optional<Vec3> corner = mesh_->NextCorner(Vec3(1, 0, -3), Vec3(1, 0, 3), kReach);
    ASSERT_TRUE(corner);
    // The straight line crosses the wall at x = 1, so the way has to bend. The absolute value
    // accepts either end.
    EXPECT_GE(std::abs(corner->x), 4.0f) << "round one of the wall's ends";
    EXPECT_LT(corner->z, 0.5f);
    const std::optional<Vec3> open = mesh_->NextCorner(Vec3(-7, 0, -3), Vec3(-7, 0, 3), kReach);
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->x, -7.0f, 0.05f) << "nothing in the way: straight to the goal";
    EXPECT_NEAR(open->z, 3.0f, 0.05f);
    // The goal is 30 m past the floor's end and the reach is 3 m, so there is no corner at all
    // rather than a way to the nearest reachable place.
    EXPECT_FALSE(mesh_->NextCorner(Vec3(0, 0, -3), Vec3(0, 0, 40), kReach)) << "a goal far off the floor";
}

} // namespace
} // namespace rs
