/*
 * Runs navigation agents inside a test engine: each test loads a scene from JSON, gives an agent a
 * destination or moves its object, ticks frames and then checks positions, path state and logged
 * errors. The fixture registers the component types and installs navigation before any scene is
 * loaded, since the scenes name those types. The NavMesh facade takes no mesh as an argument and
 * answers for the scene that is loaded.
 */
#include "platform/navigation/NavigationSystem.h"

#include "TestEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationModule.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// Leaves out y, so a difference in height between an agent and its goal does not count as
// distance.
float Horizontal(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// A 20 × 20 m ground with a 2 m wall across the middle; the walker stands west of the wall.
constexpr const char* kWalledScene = R"({"objects": [
    {"name": "Ground", "position": [0, -0.25, 0],
     "components": [{"type": "NavMeshSurface", "size": [20, 0.5, 20]}]},
    {"name": "Wall", "position": [0, 1, 0],
     "components": [{"type": "NavMeshObstacle", "size": [1, 2, 12]}]},
    {"name": "Walker", "position": [-5, 0, 0],
     "components": [{"type": "NavMeshAgent", "speed": 4, "acceleration": 10, "angularSpeed": 360}]}
]})";

class NavigationSystemTest : public testing::Test {
protected:
    // The member t is constructed before this body runs, so its engine is ready to take the
    // navigation system.
    NavigationSystemTest() {
        RegisterNavigationTypes();
        InstallNavigation(t.engine());
    }
    test::TestEngine t;
};

TEST_F(NavigationSystemTest, AgentWalksAroundTheWallAndFacesWhereItGoes) {
    ASSERT_TRUE(t.LoadScene(kWalledScene));
    NavMeshAgent* agent = t.Get<NavMeshAgent>("Walker");
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->isOnNavMesh());
    EXPECT_FLOAT_EQ(agent->speed(), 4.0f);
    const Vec3 goal(5.0f, 0.0f, 0.0f);
    ASSERT_TRUE(agent->SetDestination(goal));
    Transform& walker = agent->transform();
    bool turned = false;
    // At least two frames run before a missing path may end the loop, and 600 frames cap a walk
    // that never arrives. The way round the wall is about 16 m, some 4 s at speed 4, which is well
    // inside the 10 s that 600 frames make at 60 a second.
    for (int frame = 0; frame < 600 && (agent->hasPath() || frame < 2); ++frame) {
        t.Frame();
        const Vec3 p = walker.position();
        // The wall is 1 m thick and 12 m long, hence 0.5 and 6. It is checked after every frame,
        // so cutting through it fails even if the agent arrives in the end.
        ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "inside the wall at frame " << frame;
        const Vec3 v = agent->velocity();
        // Facing is compared only above 3 of the 4 m/s, which leaves out starting and stopping.
        // One frame within 10 degrees is enough to set turned.
        if (glm::length(v) > 3.0f) {
            turned = turned || math::Angle(walker.forward(), Vec3(v.x, 0.0f, v.z)) < 10.0f;
        }
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(Horizontal(walker.position(), goal), 0.15f);
    EXPECT_TRUE(turned);
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(NavigationSystemTest, FacadeSamplesTheSceneMesh) {
    ASSERT_TRUE(t.LoadScene(kWalledScene));
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-5.0f, 0.0f, 3.0f), 0.5f));
    // The wall's faces are at x = -0.5 and 0.5 and the walkable edge lies further out still, so
    // 0.5 m from the middle reaches no mesh.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0.0f, 0.0f, 0.0f), 0.5f)); // inside the wall
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(40.0f, 0.0f, 0.0f), 10.0f));
}

// The ground ends at x = 5, which leaves the agent 25 m away from it. The scene still loads; only
// the agent reports the problem and turns down the destination.
TEST_F(NavigationSystemTest, AgentOffTheMeshLogsAndRefusesDestinations) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Ground", "components": [{"type": "NavMeshSurface", "size": [10, 0.5, 10]}]},
        {"name": "Lost", "position": [30, 0, 0], "components": [{"type": "NavMeshAgent"}]}
    ]})"));
    NavMeshAgent* agent = t.Get<NavMeshAgent>("Lost");
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(Vec3(0.0f)));
    EXPECT_TRUE(t.Logged("'Lost' is not on the navigation mesh"));
}

TEST_F(NavigationSystemTest, AgentDroppedAboveTheMeshLandsOnIt) {
    // A tower drops its owner 5 units above the mesh point beside it.
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Ground", "position": [0, -0.25, 0], "components": [{"type": "NavMeshSurface", "size": [10, 0.5, 10]}]},
        {"name": "Dropped", "position": [2, 5, 1], "components": [{"type": "NavMeshAgent"}]}
    ]})"));
    NavMeshAgent* agent = t.Get<NavMeshAgent>("Dropped");
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    const Vec3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 2.0f, 0.3f);
    // The agent starts at y = 5 and has to be down on the ground without a frame being run, and
    // without an error, unlike an agent far off to the side.
    EXPECT_LT(p.y, 0.5f);
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(NavigationSystemTest, PositionHandedBackIsTakenOver) {
    ASSERT_TRUE(t.LoadScene(kWalledScene));
    NavMeshAgent* agent = t.Get<NavMeshAgent>("Walker");
    ASSERT_NE(agent, nullptr);
    // While the agent does not move the object, someone else does (a knock-back).
    agent->SetUpdatePosition(false);
    agent->transform().SetPosition(Vec3(-5.0f, 0.0f, 7.0f));
    // With the position update off, neither side pulls the other: the agent's own position stays
    // at the start while the object stays where it was put.
    t.Frame(5);
    EXPECT_LT(Horizontal(agent->nextPosition(), Vec3(-5.0f, 0.0f, 0.0f)), 0.05f);
    EXPECT_LT(Horizontal(agent->transform().position(), Vec3(-5.0f, 0.0f, 7.0f)), 1e-4f);
    // Once switched on again, the agent takes over the object's position instead of dragging it 7
    // m back to where it last was.
    agent->SetUpdatePosition(true);
    t.Frame(2);
    EXPECT_LT(Horizontal(agent->nextPosition(), Vec3(-5.0f, 0.0f, 7.0f)), 0.05f);
    ASSERT_TRUE(agent->SetDestination(Vec3(-5.0f, 0.0f, 9.0f)));
    for (int frame = 0; frame < 300 && agent->hasPath(); ++frame) {
        t.Frame();
    }
    EXPECT_FALSE(agent->hasPath());
    // Also catches a loop that ended at once for lack of a path, since the object would then still
    // be 2 m short.
    EXPECT_LT(Horizontal(agent->transform().position(), Vec3(-5.0f, 0.0f, 9.0f)), 0.15f)
        << agent->transform().position().z;
}

TEST_F(NavigationSystemTest, BadFieldValuesAreLoggedAndKeepTheDefault) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Ground", "components": [{"type": "NavMeshSurface", "size": [10, 0.5, 10]}]},
        {"name": "Walker", "components": [{"type": "NavMeshAgent", "speed": -2}]}
    ]})"));
    NavMeshAgent* agent = t.Get<NavMeshAgent>("Walker");
    ASSERT_NE(agent, nullptr);
    // Compared with a fresh NavAgentParams rather than a number, so the test follows a changed
    // default. The refused value does not stop the scene from loading.
    EXPECT_FLOAT_EQ(agent->speed(), NavAgentParams{}.speed);
    EXPECT_TRUE(t.Logged("'Walker': speed: speed must be zero or more"));
}

TEST_F(NavigationSystemTest, SampleSceneBotReachesTheGoalBehindTheWall) {
    ASSERT_TRUE(t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/samples/navigation.json"));
    NavMeshAgent* bot = t.Get<NavMeshAgent>("Bot");
    GameObject* goal = t.Find("Goal");
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(bot->SetDestination(goal->transform().position()));
    for (int frame = 0; frame < 900 && bot->hasPath(); ++frame) {
        t.Frame();
    }
    EXPECT_FALSE(bot->hasPath());
    // The bot halts at its stopping distance from the goal, so that is the expected gap, not zero.
    EXPECT_NEAR(Horizontal(bot->transform().position(), goal->transform().position()),
                bot->stoppingDistance(), 0.15f);
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(NavigationSystemTest, SceneWithoutSurfacesHasNoMesh) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [{"name": "Empty"}]})"));
    EXPECT_EQ(NavMesh::Current(), nullptr);
    // The large radius rules out distance as the reason for the miss: with no mesh, the facade
    // itself has to answer with nothing.
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0.0f), 100.0f));
}

} // namespace
} // namespace rs
