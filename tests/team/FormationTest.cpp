/*
 * Checks how TeamManager::LayoutFormation places squad members on concentric rings, without an
 * engine or a scene. The parameterised test counts the points per ring for squads of 1 to 23, and
 * the two others pin exact angles and the cases where a ring can hold nobody. The points are
 * written in place, so each test prepares a list and inspects the same list afterwards.
 */
#include "team/TeamManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

// Ring index of a point from its radius (0 = centre) with the default spacing 0.2 per ring.
int RingOf(const Vec3& p) {
    // Rounding absorbs float error: a radius of 0.4 gives 2.
    return static_cast<int>(std::lround(glm::length(p) / 0.2f));
}

struct RingCase {
    int members;
    std::vector<int> perRing; // centre first
};

class FormationRings : public ::testing::TestWithParam<RingCase> {};

TEST_P(FormationRings, FillsWholeRingsInListOrder) {
    const RingCase& c = GetParam();
    // The filler shows up a point that was not written: its y is 9 and its radius of about 15.6
    // gives ring 78.
    std::vector<Vec3> points(static_cast<size_t>(c.members), Vec3{9.0f});
    TeamManager::LayoutFormation(points, 0.4f, 0.2f);
    std::vector<int> counts(c.perRing.size(), 0);
    int lastRing = 0;
    for (const Vec3& p : points) {
        EXPECT_FLOAT_EQ(p.y, 0.0f);
        const int ring = RingOf(p);
        // Must be fatal, because the ring indexes counts below.
        ASSERT_LT(ring, static_cast<int>(counts.size()));
        EXPECT_GE(ring, lastRing) << "points go ring by ring in list order";
        lastRing = ring;
        ++counts[static_cast<size_t>(ring)];
    }
    EXPECT_EQ(counts, c.perRing);
    // The last point of every ring lies straight ahead (+z).
    size_t index = 0;
    for (size_t ring = 0; ring < c.perRing.size(); ++ring) {
        index += static_cast<size_t>(c.perRing[ring]);
        const Vec3 last = points[index - 1];
        EXPECT_NEAR(last.x, 0.0f, 1e-5f);
        EXPECT_NEAR(last.z, 0.2f * static_cast<float>(ring), 1e-5f);
    }
}

// Ring capacity is trunc(π × radius / 0.4): ring 1 gives trunc(1.57) = 1, ring 2 trunc(3.14) = 3,
// ring 5 trunc(7.85) = 7. The first six rings hold 22, so member 23 is alone on ring 6 and still
// has to lie straight ahead.
INSTANTIATE_TEST_SUITE_P(DefaultSpacing, FormationRings,
                         ::testing::Values(RingCase{1, {1}}, RingCase{2, {1, 1}}, RingCase{5, {1, 1, 3}},
                                           RingCase{9, {1, 1, 3, 4}}, RingCase{15, {1, 1, 3, 4, 6}},
                                           RingCase{22, {1, 1, 3, 4, 6, 7}},
                                           RingCase{23, {1, 1, 3, 4, 6, 7, 1}}));

TEST(Formation, FiveMembersSitAtTheGivenAngles) {
    std::vector<Vec3> points(5);
    TeamManager::LayoutFormation(points, 0.4f, 0.2f);
    const float r = 0.4f;
    // Three members share ring 2, so they sit at 120, 240 and 360 degrees, measured from +z
    // towards +x.
    const float a = 120.0f * 0.017453292f;
    EXPECT_EQ(points[0], Vec3(0.0f));
    EXPECT_NEAR(points[1].z, 0.2f, 1e-6f);
    EXPECT_NEAR(points[2].x, r * std::sin(a), 1e-5f);
    EXPECT_NEAR(points[2].z, r * std::cos(a), 1e-5f);
    EXPECT_NEAR(points[3].x, r * std::sin(2 * a), 1e-5f);
    EXPECT_NEAR(points[4].x, 0.0f, 1e-5f);
    EXPECT_NEAR(points[4].z, r, 1e-5f);
}

TEST(Formation, RingOfNoCapacityLeavesTheRestWhereTheyWere) {
    std::vector<Vec3> points{Vec3{5.0f}, Vec3{1.0f, 0.0f, 2.0f}, Vec3{3.0f}};
    TeamManager::LayoutFormation(points, 0.4f, 0.1f); // ring 1 holds trunc(0.785) = 0
    EXPECT_EQ(points[0], Vec3(0.0f));
    // The layout ends at the first ring without room, although ring 2 would hold trunc(1.57) = 1.
    EXPECT_EQ(points[1], Vec3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(points[2], Vec3(3.0f));
    std::vector<Vec3> degenerate{Vec3{1.0f}, Vec3{2.0f}};
    TeamManager::LayoutFormation(degenerate, 0.0f, 0.2f); // no spacing: no finite capacity
    EXPECT_EQ(degenerate[1], Vec3(2.0f));
}

} // namespace
} // namespace rs
