/*
 * Drives agents over small generated navigation meshes and checks where they end up, how fast they
 * move and what is refused. A test adds an agent to a NavCrowd, gives it a destination and calls
 * Update in fixed steps; HasPath turning false is the sign of arrival. Nothing moves between
 * updates, and a path is planned only during one. Refusals show in return values, an id of 0 or
 * false, and in part through an ErrorRecorder that counts logged errors. Most tests share one flat
 * floor, while the wall and island tests build their own mesh.
 */
#include "platform/navigation/NavCrowd.h"

#include "NavTestLevels.h"

#include <cmath>
#include <limits>

namespace rs {
namespace {

// 50 updates for each simulated second.
constexpr float kStep = 0.02f;

// Leaves out the height, so a small offset between the mesh and the floor does not count as
// distance.
float Horizontal(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Steps the crowd until the agent arrives (or the time runs out); returns the seconds taken.
float RunUntilArrived(NavCrowd& crowd, NavAgentId id, float maxSeconds) {
    float time = 0.0f;
    // The time limit keeps an agent that never arrives from hanging the test, so callers check the
    // position afterwards.
    while (time < maxSeconds && crowd.HasPath(id)) {
        crowd.Update(kStep);
        time += kStep;
    }
    return time;
}

// Goes on updating whether or not an agent has a path, which lets one that has arrived brake to a
// halt.
void RunFor(NavCrowd& crowd, float seconds) {
    for (float t = 0.0f; t < seconds; t += kStep) {
        crowd.Update(kStep);
    }
}

class NavCrowdTest : public testing::Test {
protected:
    // The mesh is built once per test suite and owned by the raw pointer until teardown.
    // StoppingDistanceTest inherits these functions and is a suite of its own, so it builds and
    // deletes its own floor.
    static void SetUpTestSuite() { floor_ = test::BuildFloor(12.0f).release(); }
    static void TearDownTestSuite() {
        delete floor_;
        // Cleared so that the next suite to use this static member does not see a deleted mesh.
        floor_ = nullptr;
    }
    static NavMeshData* floor_;
};

NavMeshData* NavCrowdTest::floor_ = nullptr;

struct StopCase {
    float stoppingDistance;
    float speed;
};

class StoppingDistanceTest : public NavCrowdTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StoppingDistanceTest, AgentComesToRestAtTheStoppingDistance) {
    ASSERT_NE(floor_, nullptr);
    const StopCase& c = GetParam();
    NavCrowd crowd(*floor_);
    NavAgentParams params;
    params.speed = c.speed;
    params.acceleration = 8.0f;
    params.stoppingDistance = c.stoppingDistance;
    const NavAgentId id = crowd.AddAgent(Vec3(-9.0f, 0.0f, 0.0f), params);
    ASSERT_NE(id, 0u);
    const Vec3 goal(9.0f, 0.0f, 0.0f);
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    float fastest = 0.0f;
    // The 18 m run takes about 9 s at the slowest speed of 2 m/s, so 20 s is ample.
    for (float t = 0.0f; t < 20.0f && crowd.HasPath(id); t += kStep) {
        crowd.Update(kStep);
        fastest = std::max(fastest, glm::length(crowd.Velocity(id)));
    }
    EXPECT_FALSE(crowd.HasPath(id)) << "never arrived";
    EXPECT_LE(fastest, c.speed + 1e-3f);
    // A lower bound as well: an agent that crawled to the goal would otherwise pass. At 8 m/s²
    // even 6 m/s is reached within 2.25 m.
    EXPECT_GT(fastest, c.speed * 0.9f);
    RunFor(crowd, 1.0f); // braking after the target is cleared
    EXPECT_LT(glm::length(crowd.Velocity(id)), 0.01f);
    // The agent must stop short of the goal by the stopping distance, not merely come within it;
    // overshooting fails too.
    EXPECT_NEAR(Horizontal(crowd.Position(id), goal), c.stoppingDistance, 0.12f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppingDistanceTest,
                         testing::Values(StopCase{0.0f, 2.0f}, StopCase{0.0f, 6.0f}, StopCase{0.5f, 2.0f},
                                         StopCase{0.5f, 3.5f}, StopCase{1.5f, 2.0f}, StopCase{1.5f, 3.5f},
                                         StopCase{1.5f, 6.0f}, StopCase{3.0f, 3.5f}, StopCase{3.0f, 6.0f}),
                         [](const testing::TestParamInfo<StopCase>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // values are written in tenths: a distance of 1.5 at speed 3.5
                             // becomes Stop15Speed35.
                             return "Stop" +
                                    std::to_string(static_cast<int>(param.param.stoppingDistance * 10)) +
                                    "Speed" + std::to_string(static_cast<int>(param.param.speed * 10));
                         });

TEST_F(NavCrowdTest, StopBrakesAtTheAccelerationAndResumeCarriesOn) {
    NavCrowd crowd(*floor_);
    NavAgentParams params; // 3.5 m/s, 8 m/s²: v²/2a = 0.77 m to stop
    const NavAgentId id = crowd.AddAgent(Vec3(-10.0f, 0.0f, 0.0f), params);
    ASSERT_TRUE(crowd.SetDestination(id, Vec3(10.0f, 0.0f, 0.0f)));
    RunFor(crowd, 2.0f);
    // Full speed comes after 3.5 / 8 = 0.44 s, so after 2 s the agent is cruising and the braking
    // distance starts from a known speed.
    ASSERT_NEAR(glm::length(crowd.Velocity(id)), params.speed, 0.05f);
    const Vec3 before = crowd.Position(id);
    crowd.SetStopped(id, true);
    EXPECT_TRUE(crowd.IsStopped(id));
    RunFor(crowd, 2.0f);
    const float travelled = Horizontal(crowd.Position(id), before);
    // The range lies around the 0.77 m worked out above: halting on the spot would fall below it,
    // and coasting on would exceed it.
    EXPECT_GT(travelled, 0.6f);
    EXPECT_LT(travelled, 1.0f);
    EXPECT_LT(glm::length(crowd.Velocity(id)), 1e-3f);
    // Stopping is a pause. The destination is kept, so resuming needs no new SetDestination.
    ASSERT_TRUE(crowd.Destination(id));
    EXPECT_NEAR(crowd.Destination(id)->x, 10.0f, 1e-3f);

    crowd.SetStopped(id, false);
    RunUntilArrived(crowd, id, 10.0f);
    EXPECT_LT(Horizontal(crowd.Position(id), Vec3(10.0f, 0.0f, 0.0f)), 0.12f);
}

TEST(NavCrowdObstacleTest, AgentWalksAroundAWallToItsDestination) {
    // A 2 m high wall across the straight line between start and goal.
    const test::Box wall{Vec3(0.0f, 1.0f, 0.0f), Vec3(0.5f, 1.0f, 6.0f)};
    // The box is given as centre and half extents: the wall covers x from -0.5 to 0.5 and z from
    // -6 to 6, leaving a way round at both ends of the 10 m floor.
    std::unique_ptr<NavMeshData> mesh = test::BuildFloor(10.0f, {wall});
    ASSERT_TRUE(mesh);
    NavCrowd crowd(*mesh);
    const NavAgentId id = crowd.AddAgent(Vec3(-5.0f, 0.0f, 0.0f), NavAgentParams{});
    ASSERT_NE(id, 0u);
    const Vec3 goal(5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(crowd.SetDestination(id, goal));
    EXPECT_TRUE(std::isinf(crowd.RemainingDistance(id))); // the path is not planned before an update
    float walked = 0.0f;
    Vec3 last = crowd.Position(id);
    for (float t = 0.0f; t < 20.0f && crowd.HasPath(id); t += kStep) {
        crowd.Update(kStep);
        const Vec3 p = crowd.Position(id);
        // Adds up the path step by step, since the straight distance from start to goal would not
        // show a detour.
        walked += Horizontal(p, last);
        last = p;
        // Tests the agent's centre against the wall's footprint, after every step, so that a brief
        // cut through the wall is caught.
        ASSERT_FALSE(std::abs(p.x) < wall.halfExtents.x && std::abs(p.z) < wall.halfExtents.z)
            << "inside the wall at t = " << t;
    }
    EXPECT_FALSE(crowd.HasPath(id));
    EXPECT_LT(Horizontal(crowd.Position(id), goal), 0.12f);
    // Round the end of the wall: at least 2 · √(5² + 6.4²) ≈ 16 m.
    EXPECT_GT(walked, 15.5f);
}

TEST_F(NavCrowdTest, AgentsOffTheMeshOrWithBadValuesAreRefused) {
    test::ErrorRecorder log;
    NavCrowd crowd(*floor_);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NavAgentParams negativeSpeed;
    negativeSpeed.speed = -1.0f;
    EXPECT_EQ(crowd.AddAgent(Vec3(30.0f, 0.0f, 0.0f), NavAgentParams{}), 0u);
    EXPECT_EQ(crowd.AddAgent(Vec3(0.0f, 3.0f, 0.0f), NavAgentParams{}), 0u); // the feet are 3 m up
    EXPECT_EQ(crowd.AddAgent(Vec3(nan, 0.0f, 0.0f), NavAgentParams{}), 0u);
    EXPECT_EQ(crowd.AddAgent(Vec3(0.0f), negativeSpeed), 0u);
    // Each of the four refusals logs exactly one error.
    EXPECT_EQ(log.errors.size(), 4u);
    EXPECT_EQ(crowd.AgentCount(), 0);
}

TEST_F(NavCrowdTest, DestinationsOffTheMeshOrNotFiniteAreRefused) {
    test::ErrorRecorder log;
    NavCrowd crowd(*floor_);
    const NavAgentId id = crowd.AddAgent(Vec3(0.0f), NavAgentParams{});
    ASSERT_NE(id, 0u);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(crowd.SetDestination(id, Vec3(40.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(crowd.SetDestination(id, Vec3(0.0f, inf, 0.0f)));
    // 0 is the id AddAgent returns on failure, and it is refused as an agent here.
    EXPECT_FALSE(crowd.SetDestination(0, Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(crowd.HasPath(id));
    // Three destinations were refused, but only one of those refusals is logged as an error.
    EXPECT_EQ(log.errors.size(), 1u);
    // Slightly off the edge is taken to the nearest point of the mesh.
    EXPECT_TRUE(crowd.SetDestination(id, Vec3(12.5f, 0.0f, 0.0f)));
    ASSERT_TRUE(crowd.Destination(id));
    // The edge: one ledge cell and the radius (rounded up to whole cells) in from the floor's side.
    const NavMeshSettings settings;
    const float clearance =
        settings.cellSize + std::ceil(settings.agentRadius / settings.cellSize) * settings.cellSize;
    EXPECT_NEAR(crowd.Destination(id)->x, 12.0f - clearance, 0.05f);

    // A time step that is not a number must be rejected with an error before it can spread into
    // the agent's position.
    crowd.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_TRUE(std::isfinite(crowd.Position(id).x));
}

TEST(NavCrowdIslandTest, DestinationOnAnotherFloorIsRefused) {
    NavMeshBuilder builder;
    // Two slabs with their tops at height 0, one from x = -10 to -2 and the other from 2 to 10.
    // The 4 m gap leaves two parts of the mesh with no connection.
    builder.AddBox(Vec3(-6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    builder.AddBox(Vec3(6.0f, -0.25f, 0.0f), Vec3(4.0f, 0.25f, 4.0f), math::kIdentity, NavArea::Walkable);
    NavMeshBuildResult result = builder.Build(NavMeshSettings{});
    ASSERT_TRUE(result.mesh) << result.error;
    NavCrowd crowd(*result.mesh);
    const NavAgentId id = crowd.AddAgent(Vec3(-6.0f, 0.0f, 0.0f), NavAgentParams{});
    ASSERT_NE(id, 0u);
    // The goal lies on the mesh, so it is refused for being out of reach; the next line shows that
    // a goal on the agent's own slab is accepted.
    EXPECT_FALSE(crowd.SetDestination(id, Vec3(6.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(crowd.SetDestination(id, Vec3(-4.0f, 0.0f, 2.0f)));
}

TEST_F(NavCrowdTest, AgentsPassingHeadOnKeepApart) {
    // The two agents swap places along the same line, so without avoidance they would walk
    // straight through each other.
    NavCrowd crowd(*floor_);
    const NavAgentId a = crowd.AddAgent(Vec3(-6.0f, 0.0f, 0.0f), NavAgentParams{});
    const NavAgentId b = crowd.AddAgent(Vec3(6.0f, 0.0f, 0.0f), NavAgentParams{});
    ASSERT_TRUE(crowd.SetDestination(a, Vec3(6.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(crowd.SetDestination(b, Vec3(-6.0f, 0.0f, 0.0f)));
    float closest = std::numeric_limits<float>::max();
    for (float t = 0.0f; t < 10.0f && (crowd.HasPath(a) || crowd.HasPath(b)); t += kStep) {
        crowd.Update(kStep);
        // Keeps the smallest gap of the whole run, as the agents are close only for a moment in
        // the middle.
        closest = std::min(closest, Horizontal(crowd.Position(a), crowd.Position(b)));
    }
    EXPECT_GT(closest, 0.7f); // two radii of 0.4, less a little overlap the crowd resolves
    EXPECT_LT(Horizontal(crowd.Position(a), Vec3(6.0f, 0.0f, 0.0f)), 0.3f);
    EXPECT_LT(Horizontal(crowd.Position(b), Vec3(-6.0f, 0.0f, 0.0f)), 0.3f);
}

TEST_F(NavCrowdTest, AgentCatchesAMovingGoal) {
    NavCrowd crowd(*floor_);
    NavAgentParams params;
    params.stoppingDistance = 1.0f;
    const NavAgentId id = crowd.AddAgent(Vec3(-10.0f, 0.0f, -10.0f), params);
    Vec3 goal(-8.0f, 0.0f, 8.0f);
    // The goal moves 1 m/s, set every step as a chasing game object would.
    for (float t = 0.0f; t < 12.0f; t += kStep) {
        goal.x = std::min(goal.x + kStep, 10.0f);
        ASSERT_TRUE(crowd.SetDestination(id, goal));
        crowd.Update(kStep);
    }
    // The goal now stands still, which gives the agent time to close in and settle at its stopping
    // distance.
    RunFor(crowd, 2.0f);
    EXPECT_NEAR(Horizontal(crowd.Position(id), goal), params.stoppingDistance, 0.15f);
}

TEST_F(NavCrowdTest, WarpMovesTheAgentAndKeepsItsDestination) {
    NavCrowd crowd(*floor_);
    const NavAgentId id = crowd.AddAgent(Vec3(-8.0f, 0.0f, 0.0f), NavAgentParams{});
    ASSERT_TRUE(crowd.SetDestination(id, Vec3(8.0f, 0.0f, 0.0f)));
    RunFor(crowd, 0.5f);
    // A warp to a point off the mesh is refused.
    EXPECT_FALSE(crowd.Warp(id, Vec3(50.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(crowd.Warp(id, Vec3(0.0f, 0.0f, 8.0f)));
    EXPECT_LT(Horizontal(crowd.Position(id), Vec3(0.0f, 0.0f, 8.0f)), 1e-3f);
    // No new destination is given after the warp; the agent must plan afresh from its new place to
    // the old goal.
    RunUntilArrived(crowd, id, 10.0f);
    EXPECT_LT(Horizontal(crowd.Position(id), Vec3(8.0f, 0.0f, 0.0f)), 0.12f);
}

TEST_F(NavCrowdTest, RemovedAgentIdsGoStale) {
    // Room for two agents, so the third is refused until one is removed.
    NavCrowd crowd(*floor_, 2);
    const NavAgentId first = crowd.AddAgent(Vec3(0.0f), NavAgentParams{});
    const NavAgentId second = crowd.AddAgent(Vec3(2.0f, 0.0f, 0.0f), NavAgentParams{});
    {
        test::ErrorRecorder log;
        EXPECT_EQ(crowd.AddAgent(Vec3(4.0f, 0.0f, 0.0f), NavAgentParams{}), 0u); // full
        EXPECT_EQ(log.errors.size(), 1u);
    }
    crowd.RemoveAgent(first);
    // Removing an id a second time must do nothing; the count of 1 below shows that the other
    // agent was not taken instead.
    crowd.RemoveAgent(first);
    EXPECT_FALSE(crowd.IsAgent(first));
    EXPECT_EQ(crowd.AgentCount(), 1);
    const NavAgentId third = crowd.AddAgent(Vec3(4.0f, 0.0f, 0.0f), NavAgentParams{});
    ASSERT_NE(third, 0u);
    // The new agent takes the room that was freed but gets a different id, so the old id cannot
    // steer it.
    EXPECT_NE(third, first);
    EXPECT_FALSE(crowd.SetDestination(first, Vec3(1.0f, 0.0f, 1.0f)));
    // Asking for the position of a stale id gives the origin, not the place of the agent that came
    // after.
    EXPECT_EQ(crowd.Position(first), Vec3(0.0f));
    EXPECT_TRUE(crowd.IsAgent(second));
    EXPECT_NEAR(crowd.Position(third).x, 4.0f, 1e-3f);
}

} // namespace
} // namespace rs
