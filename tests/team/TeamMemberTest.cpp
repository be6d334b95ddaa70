#include "RecordingVibrator.h"
#include "SquadWorld.h"
#include "battle/EnemyController.h"
#include "platform/navigation/NavMeshAgent.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::SquadScene;
using test::StartSquad;
using test::TestEngine;

std::string Target(const std::string& name, Vec3 p, bool active = true) {
    return R"({"template": "templates/team/SquadTarget.json", "name": ")" + name + R"(", "active": )" +
           (active ? "true" : "false") + R"(, "position": [)" + std::to_string(p.x) + "," +
           std::to_string(p.y) + "," + std::to_string(p.z) + "]}";
}

class Member : public ::testing::Test {
protected:
    void Load(const std::string& objects, const std::array<int32_t, 9>& grid = {0, 0, 0, 0, 1, 0, 0, 0, 0}) {
        test::RegisterSquadModules(t);
        ASSERT_TRUE(t.LoadScene(SquadScene(objects)));
        StartSquad(t, grid);
        team = TeamManager::instance();
        t.Frame(); // scan
        member = team->TeamMemberTransforms().at(0)->gameObject().GetComponent<PlayerController>();
    }
    EnemyController* Bot(const std::string& name) {
        return test::FindAnywhere(t.world(), name)->GetComponent<EnemyController>();
    }

    TestEngine t;
    TeamManager* team = nullptr;
    PlayerController* member = nullptr;
};

TEST_F(Member, PrefersABotThatNobodyAttacksEvenWhenFarther) {
    Load(Target("Near", {0, 0, 10}) + "," + Target("Far", {0, 0, 20}));
    ASSERT_EQ(team->enemiesList.size(), 2u);
    EXPECT_EQ(team->enemiesList[0].first.Get(), Bot("Near"));
    // Another member already attacks the near bot.
    Bot("Near")->isUnderAttackCount = 1;
    t.PhysicsSteps(1);
    EXPECT_EQ(member->CurrentDamageTarget(), &Bot("Far")->gameObject());
    EXPECT_EQ(Bot("Far")->isUnderAttackCount, 1);
    EXPECT_EQ(Bot("Near")->isUnderAttackCount, 1);
}

TEST_F(Member, SwitchesToACloserUnattackedBotAndKeepsCountersRight) {
    Load(Target("A", {0, 0, 20}) + "," + Target("B", {0, 0, 15}, false));
    t.PhysicsSteps(1);
    ASSERT_EQ(member->CurrentDamageTarget(), &Bot("A")->gameObject());
    EXPECT_EQ(Bot("A")->isUnderAttackCount, 1);
    test::FindAnywhere(t.world(), "B")->SetActive(true);
    t.Frame(); // rescan: B (15) first
    t.PhysicsSteps(1);
    EXPECT_EQ(member->CurrentDamageTarget(), &Bot("B")->gameObject());
    EXPECT_EQ(Bot("A")->isUnderAttackCount, 0);
    EXPECT_EQ(Bot("B")->isUnderAttackCount, 1);
}

TEST_F(Member, LetsGoOfATargetOutOfRangeAndOfADeadOne) {
    Load(Target("A", {0, 0, 20}));
    t.PhysicsSteps(1);
    EnemyController* a = Bot("A");
    ASSERT_EQ(member->CurrentDamageTarget(), &a->gameObject());
    // The list empties (no rescan while the interval runs): the target is kept while in range...
    team->enemyCheckTimerInterval = 1000.0f;
    team->enemiesList.clear();
    t.PhysicsSteps(3);
    EXPECT_EQ(member->CurrentDamageTarget(), &a->gameObject());
    // ...and let go beyond the roster's fire radius.
    a->transform().SetPosition({0, 0, 60});
    t.PhysicsSteps(1);
    EXPECT_EQ(member->CurrentDamageTarget(), nullptr);
    EXPECT_EQ(a->isUnderAttackCount, 0);
    // A target's death clears it at once; its counter stays.
    a->transform().SetPosition({0, 0, 20});
    team->enemyCheckTimerInterval = 0.0f;
    t.Frame(2);
    ASSERT_EQ(member->CurrentDamageTarget(), &a->gameObject());
    a->Damage(100000);
    EXPECT_EQ(member->CurrentDamageTarget(), nullptr);
    EXPECT_EQ(a->isUnderAttackCount, 1);
    EXPECT_TRUE(team->enemiesList.empty()) << "the roster drops the dead bot";
}

// A member that leaves the squad, however it goes, gives back its bot's attack count, so that the
// others do not leave that bot alone as "taken".
enum class Leave { Dies, IsRemoved, IsDestroyed };
class LeavingMember : public Member, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingMember, GivesBackItsAttackCount) {
    test::RecordingVibrator::Scope vibration;
    Load(Target("A", {0, 0, 20}), {0, 0, 0, 1, 1, 0, 0, 0, 0});
    t.PhysicsSteps(1);
    EnemyController* a = Bot("A");
    ASSERT_EQ(a->isUnderAttackCount, 2) << "both members attack the only bot";
    switch (GetParam()) {
    case Leave::Dies:
        member->Damage(100000);
        break;
    case Leave::IsRemoved:
        team->RemoveMember(member->gameObject());
        break;
    case Leave::IsDestroyed:
        member->gameObject().world().Destroy(&member->gameObject());
        break;
    }
    t.Frame();
    EXPECT_EQ(a->isUnderAttackCount, 1);
    // A death is felt; a member taken off the roster otherwise is not.
    EXPECT_EQ(vibration.log->pulses, GetParam() == Leave::Dies
                                         ? std::vector<int>{PlayerController::kDeathPulseMs}
                                         : std::vector<int>{});
    t.PhysicsSteps(3);
    EXPECT_EQ(a->isUnderAttackCount, 1) << "the member left keeps its own count";
}

std::string LeaveName(const ::testing::TestParamInfo<Leave>& way) {
    return way.param == Leave::Dies ? "Dies" : way.param == Leave::IsRemoved ? "IsRemoved" : "IsDestroyed";
}
INSTANTIATE_TEST_SUITE_P(Ways, LeavingMember,
                         ::testing::Values(Leave::Dies, Leave::IsRemoved, Leave::IsDestroyed), LeaveName);

// A recruit waiting in the line of fire: its pick-up trigger lets the shots through to the bot.
TEST_F(Member, ShotsPassThroughAWaitingRecruitsPickUpTrigger) {
    Load(R"({"template": "templates/team/Member_1.json", "name": "Recruit", "position": [0, 0, 6]},)" +
         Target("A", {0, 1, 14}));
    GameObject* recruit = test::FindAnywhere(t.world(), "Recruit");
    ASSERT_FALSE(team->HasMember(*recruit));
    EnemyController* a = Bot("A");
    const int full = a->Health();
    t.Frame(120);
    EXPECT_FALSE(team->HasMember(*recruit)) << "still waiting, still in the way";
    EXPECT_LT(a->Health(), full);
}

TEST_F(Member, FacesItsPointWhenFarAndTheSquadHeadingWhenNear) {
    Load("");
    member->followSpeed = 0.0f;
    member->rotationSpeed = 50.0f; // factor 1 per step: the turn lands at once
    // A transform write teleports the body at the next step and drops that step's moves: two steps.
    member->transform().SetPosition({10, 0, 0});
    t.PhysicsSteps(2);
    EXPECT_NEAR(member->transform().eulerAngles().y, 270.0f, 0.01f);
    member->transform().SetPosition({1, 0, 0});
    TeamController::instance()->SetMoveDirection({1, 0, 0});
    t.PhysicsSteps(2);
    EXPECT_NEAR(member->transform().eulerAngles().y, 90.0f, 0.01f);
}

TEST_F(Member, ClosesOnItsPointByFollowSpeedPerStep) {
    Load("");
    const float speed = member->followSpeed;
    member->followSpeed = 0.0f;
    member->transform().SetPosition({0, 0, -2});
    t.PhysicsSteps(1); // the teleport lands
    member->followSpeed = speed;
    t.PhysicsSteps(1);
    EXPECT_NEAR(member->transform().position().z, -2.0f + member->followSpeed, 1e-4f);
    t.PhysicsSteps(10);
    EXPECT_NEAR(glm::length(member->transform().position()), 0.0f, 1e-4f) << "snaps onto the point";
}

// A member far from its point with a wall head on between them (a straight step only presses it into
// the wall, as at the tip of a wedge between a crate and a house) goes round the wall's end to its
// point instead of standing there for good.
TEST_F(Member, GoesRoundAWallBetweenItAndAFarPoint) {
    Load(R"({"name": "Ground", "position": [0, -0.25, 0],
             "components": [{"type": "NavMeshSurface", "size": [30, 0.5, 30]},
                            {"type": "BoxCollider", "size": [30, 0.5, 30]}]},
            {"name": "Wall", "position": [0, 1, 4],
             "components": [{"type": "NavMeshObstacle", "size": [8, 2, 1]},
                            {"type": "BoxCollider", "size": [8, 2, 1]}]})");
    const float speed = member->followSpeed;
    member->followSpeed = 0.0f;
    member->transform().SetPosition({0, 0, 8});
    t.PhysicsSteps(1); // the teleport lands
    member->followSpeed = speed;
    t.PhysicsSteps(20);
    EXPECT_GT(member->transform().position().z, 4.5f) << "it cannot go through the wall";
    t.PhysicsSteps(200);
    const Vec3 point = member->PointToFollow()->position();
    EXPECT_LT(glm::distance(member->transform().position(), point), 0.5f)
        << "held behind the wall at " << member->transform().position().x << ", "
        << member->transform().position().z;
}

} // namespace
} // namespace rs
