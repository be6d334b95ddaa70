/*
 * Checks queries on a finished mesh: which points SamplePosition finds within a distance, how it
 * treats bad numbers, and how polygons are grouped into islands. The sampling tests share one
 * square floor, built before the suite's first test and freed after its last, which they only
 * read. The island test builds its own mesh of two slabs.
 */
#include "platform/navigation/NavMeshData.h"

#include "NavTestLevels.h"

#include <limits>

namespace rs {
namespace {

// One query against the shared floor, and whether it should find a point.
struct SampleCase {
    const char* name;
    Vec3 point;
    float maxDistance;
    bool hit;
};

class SamplePositionTest : public testing::TestWithParam<SampleCase> {
protected:
    // Runs once per suite, not per test. The TEST_P cases and the TEST_F test count as two suites,
    // so the floor is built, freed and built again.
    static void SetUpTestSuite() {
        // Floor 0..10 on x and z. Its outer cells are ledges, and erosion by the agent radius comes on
        // top: the walkable edge lies at 0.6 and 9.4.
        mesh_ = test::BuildLevel(Vec3(0.0f), Vec3(10.0f, 0.0f, 10.0f)).release();
    }
    static void TearDownTestSuite() {
        // release() above gave up the unique_ptr's ownership, so the mesh has to be deleted by
        // hand. The reset to null keeps a stale pointer from reaching the next suite.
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
        // The limit is a straight 3D distance, so height counts as much as x and z.
        EXPECT_LE(glm::length(*point - c.point), c.maxDistance);
    }
}

// The edge cases follow from the walkable edge at 0.6: from x = -1 it is 1.6 m away, so a reach of
// 1.7 hits and 1.5 misses. Zero and negative distances miss even on the floor.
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

TEST_F(SamplePositionTest, NonFiniteInputIsLoggedAndMisses) {
    ASSERT_NE(mesh_, nullptr);
    test::ErrorRecorder log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh_->SamplePosition(Vec3(nan, 0.0f, 5.0f), 1.0f));
    // An infinite reach is refused as an error; it does not mean a search of the whole mesh.
    EXPECT_FALSE(mesh_->SamplePosition(Vec3(5.0f, 0.0f, 5.0f), inf));
    EXPECT_EQ(log.errors.size(), 2u);
}

TEST(NavMeshDataTest, SeparateFloorsAreSeparateIslands) {
    NavMeshBuilder builder;
    // The slabs cover x from -10 to -2 and from 2 to 10, leaving a 4 m gap that nothing bridges.
    builder.AddBox(Vec3(-6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    builder.AddBox(Vec3(6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    NavMeshBuildResult result = builder.Build(NavMeshSettings{});
    ASSERT_TRUE(result.mesh) << result.error;
    const NavMeshData& mesh = *result.mesh;
    const Vec3 extents(0.5f);
    const NavMeshData::PolyRef left = mesh.FindNearestPoly(Vec3(-6.0f, 0.0f, 0.0f), extents);
    const NavMeshData::PolyRef leftEdge = mesh.FindNearestPoly(Vec3(-3.0f, 0.0f, 3.0f), extents);
    const NavMeshData::PolyRef right = mesh.FindNearestPoly(Vec3(6.0f, 0.0f, 0.0f), extents);
    // A ref of 0 means no polygon was found, and comparing islands would then prove nothing.
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    // Holds whether the two points share a polygon or lie in different, connected ones.
    EXPECT_EQ(mesh.IslandOf(left), mesh.IslandOf(leftEdge));
    EXPECT_NE(mesh.IslandOf(left), mesh.IslandOf(right));
    // The null ref is a valid argument and gives island 0.
    EXPECT_EQ(mesh.IslandOf(0), 0);
}

} // namespace
} // namespace rs
