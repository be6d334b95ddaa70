// The squad test ground end to end: a scripted drag steers the squad, the camera follows, recruits
// join on contact and members shoot the targets in range.
#include "SquadWorld.h"
#include "battle/EnemyController.h"
#include "platform/navigation/NavMeshAgent.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// Plays one drag through the whole scene and compares the state before and after it, so the start
// positions and the targets' health have to be read before the touch begins.
TEST(SquadScene, DragMovesTheSquadRecruitsJoinAndTargetsAreShot) {
    test::TestEngine t;
    test::RegisterSquadModules(t);
    ASSERT_TRUE(t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/tests/SquadTest.json"))
        << (t.Errors().empty() ? "" : t.Errors().front());
    t.Frame();
    TeamManager* team = TeamManager::instance();
    ASSERT_NE(team, nullptr);
    ASSERT_EQ(team->MemberCount(), 1u) << "the fresh save's grid holds one level-1 unit";
    GameObject* camera = t.Find("Main Camera");
    const Vec3 cameraStart = camera->transform().position();
    const Vec3 squadStart = team->transform().position();
    std::vector<int> health;
    for (const char* name : {"Target_1", "Target_2", "Target_3"}) {
        health.push_back(t.Get<EnemyController>(name)->Health());
    }

    t.TouchDown({360, 400});
    t.Frame();
    t.TouchMove({362, 480}); // up, slightly right
    // 2.5 s × 8 units/s is about 20 units, so the limit of 15 below leaves room for the start of
    // the move.
    t.Frame(150);            // 2.5 s at full deflection, 8 units/s
    t.TouchUp({362, 480});
    t.Frame(30);

    const Vec3 moved = team->transform().position() - squadStart;
    EXPECT_GT(moved.z, 15.0f);
    // The drag goes 2 pixels sideways for 80 up, a slope of 0.025, which is half of the allowed
    // 0.05.
    EXPECT_LT(std::abs(moved.x), 0.05f * moved.z);
    EXPECT_GT(camera->transform().position().z - cameraStart.z, 15.0f) << "the camera follows";
    EXPECT_EQ(team->MemberCount(), 3u) << "both recruits on the way joined";
    EXPECT_TRUE(team->HasMember(*t.Find("Recruit_1")));
    EXPECT_TRUE(team->HasMember(*t.Find("Recruit_2")));
    EXPECT_FALSE(team->HasMember(*t.Find("Recruit_3"))) << "off the path";
    int damaged = 0;
    for (size_t i = 0; i < health.size(); ++i) {
        const char* name = i == 0 ? "Target_1" : i == 1 ? "Target_2" : "Target_3";
        GameObject* target = t.Find(name);
        // A target that can no longer be found counts as damaged; testing for null first also
        // keeps the health lookup off a missing object.
        if (target == nullptr || target->GetComponent<EnemyController>()->Health() < health[i]) {
            ++damaged;
        }
    }
    EXPECT_GE(damaged, 2) << "members spread over the targets in range and hit them";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
}

} // namespace
} // namespace rs
