// Bot wake-up, planning, level scaling and movement requests.
#include "BattleWorld.h"
#include "battle/BattleManager.h"
#include "battle/BotStrategy.h"
#include "battle/EnemyController.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Slider.h"
#include "progress/SaveSystem.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <gtest/gtest.h>
#include <limits>

namespace rs {
namespace {

using test::BattleWorld;
using test::Bot;

// A roster without grid members and one squad member at `memberPos`, standing still.
std::string Squad(const std::string& memberPos) {
    // Like the other scene helpers, this gives comma-separated objects without brackets, so
    // callers add ",\n" before appending a bot. TeamManager starts empty here; M1 only joins it
    // through JoinSquad.
    return R"({"name": "PlayerTeam", "components": [{"type": "TeamManager"}]},
              {"template": "templates/team/Member_1.json", "name": "M1", "position": )" +
           memberPos + "}";
}

class BotTest : public ::testing::Test {
protected:
    // Puts M1 into the roster and stops its own behaviour so that only the bot acts.
    void JoinSquad() {
        // Call this after Load, since both M1 and the TeamManager instance come from the scene. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        GameObject* member = w.t.Find("M1");
        ASSERT_NE(member, nullptr);
        TeamManager::instance()->AddMember(*member);
        member->GetComponent<PlayerController>()->SetEnabled(false);
    }
    BattleWorld w;
};

// The order of the checks matters: while asleep, GetClosestObject drops everything beyond
// activationRadius, and the first hit inside it sets huntModeActivated, after which the radius no
// longer limits the search. The out-of-reach list must therefore be tried first.
TEST_F(BotTest, WakesAtExactlyTheActivationRadiusAndNotBeyond) {
    ASSERT_TRUE(w.Load(
        "", Bot("GunBot", "B", "[0, 0, 0]", R"("activationRadius": 10)") + ",\n" +
                R"({"name": "Near", "position": [0, 0, 10]}, {"name": "Far", "position": [0, 0, 10.001]},
                                  {"name": "Far2", "position": [0, 0, 20]})"));
    auto* bot = w.t.Get<EnemyController>("B");
    ASSERT_NE(bot, nullptr);
    BotStrategy& s = *bot->Strategy();
    Transform* nearT = &w.t.Find("Near")->transform();
    Transform* farT = &w.t.Find("Far")->transform();
    Transform* far2 = &w.t.Find("Far2")->transform();

    // The further object comes first, so a correct answer cannot come from simply taking the first
    // entry.
    std::vector<Transform*> outOfReach{far2, farT};
    auto none = s.GetClosestObject(outOfReach, nullptr, nullptr);
    EXPECT_EQ(none.first, nullptr);
    EXPECT_TRUE(std::isinf(none.second));
    EXPECT_FALSE(bot->huntModeActivated);

    // Near is exactly 10 away with a radius of 10, so the comparison must be inclusive; Far, at
    // 10.001, was refused above.
    std::vector<Transform*> onEdge{far2, nearT};
    auto found = s.GetClosestObject(onEdge, nullptr, nullptr);
    EXPECT_EQ(found.first, nearT);
    EXPECT_FLOAT_EQ(found.second, 10.0f);
    EXPECT_TRUE(bot->huntModeActivated);

    // Awake: any distance is returned; an empty list gives (null, inf); the excluded object is skipped;
    // ties keep the earlier entry.
    EXPECT_EQ(s.GetClosestObject(outOfReach, nullptr, nullptr).first, farT);
    EXPECT_EQ(s.GetClosestObject({}, nullptr, nullptr).first, nullptr);
    // With Far (10.001) excluded, the next closest is Far2 at 20.
    EXPECT_EQ(s.GetClosestObject(outOfReach, &farT->gameObject(), nullptr).first, far2);
    std::vector<Transform*> tie{farT, farT};
    EXPECT_EQ(s.GetClosestObject(tie, nullptr, nullptr).first, farT);
}

TEST_F(BotTest, DodgeTimerByLevel) {
    ASSERT_TRUE(w.Load("", Bot("GunBot", "B", "[0, 0, 0]")));
    auto* bot = w.t.Get<EnemyController>("B");
    struct Case {
        int level;
        float timer;
    };
    for (Case c : {Case{1, 8.0f}, Case{9, 8.0f}, Case{10, 3.0f}, Case{25, 3.0f}}) {
        // Constructing the strategy is the whole action: its constructor writes dodgeResetTimer
        // into the bot according to the level. Levels 9 and 10 pin the step from 8 s to 3 s.
        BotStrategy strategy(nullptr, bot, c.level);
        EXPECT_FLOAT_EQ(bot->dodgeResetTimer, c.timer) << "level " << c.level;
    }
}

// Samples the global decision in the middle of each refresh interval.
std::vector<bool> GlobalAliveEachSecond(BattleWorld& w, EnemyController& bot, int seconds) {
    std::vector<bool> alive;
    // Starting at 1.5 s and stepping by 60 frames puts the samples at 1.5, 2.5, 3.5 s and so on,
    // half a second away from a refresh, so a frame of drift cannot change the result.
    w.t.Frame(90); // 1.5 s: first refresh done
    for (int i = 0; i < seconds; ++i) {
        alive.push_back(bot.GlobalTarget().Alive());
        w.t.Frame(60);
    }
    return alive;
}

TEST_F(BotTest, PursuitLapsesOnAlternateRefreshesOutsideTowerDefence) {
    ASSERT_TRUE(
        w.Load("", Squad("[0, 0, 12]") + ",\n" +
                       Bot("StaticBot", "B", "[0, 0, 0]", R"("activationRadius": 25, "fireRadius": 15)")));
    JoinSquad();
    auto* bot = w.t.Get<EnemyController>("B");
    // M1 stands 12 away, inside both the fire radius (15) and the activation radius (25), so
    // distance cannot explain the gaps. The target is dropped at every second refresh, while
    // huntModeActivated stays set: a lapse does not put the bot back to sleep.
    EXPECT_EQ(GlobalAliveEachSecond(w, *bot, 4), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(bot->huntModeActivated);
}

TEST_F(BotTest, PursuitIsContinuousInTowerDefence) {
    // Same squad and bot as in the previous test; only the manager's towerDefence flag differs, so
    // the flag alone accounts for the unbroken pursuit.
    ASSERT_TRUE(w.Load(R"("towerDefence": true)", Squad("[0, 0, 12]") + ",\n" +
                                                      Bot("StaticBot", "B", "[0, 0, 0]",
                                                          R"("activationRadius": 25, "fireRadius": 15)")));
    JoinSquad();
    auto* bot = w.t.Get<EnemyController>("B");
    EXPECT_EQ(GlobalAliveEachSecond(w, *bot, 4), (std::vector<bool>{true, true, true, true}));
}

TEST_F(BotTest, NoSquadMeansAnAttackDecisionWithoutTarget) {
    ASSERT_TRUE(w.Load("", Bot("GunBot", "B", "[0, 0, 0]")));
    EXPECT_TRUE(w.t.Logged("no object \"PlayerTeam\""));
    auto* bot = w.t.Get<EnemyController>("B");
    // Without a roster the planner still returns an attack action, but one that already reports
    // itself completed. Callers must look at Completed() and not rely on the action alone.
    Decision d = bot->Strategy()->GetDecision(false, nullptr);
    EXPECT_EQ(d.action, Action::AtackCharacter);
    EXPECT_TRUE(d.Completed());
}

TEST_F(BotTest, LevelFourScalesAimAccelerationAndHealthAfterTheSpawnNotification) {
    // The bot is loaded inactive so that the level number can be set and the listener attached
    // before it initialises. Activating it first would scale it for the wrong level and miss the
    // notification.
    ASSERT_TRUE(w.Load("", Bot("GunBot", "B", "[0, 0, 0]", R"("aimSpeed": 5)", false)));
    SaveSystem::instance()->Data().actualLevelNumber = 4;
    // An impossible maximum: if the callback never runs, the comparison with 60 fails.
    float maxSeenBySpawn = -1.0f;
    GameObject* bot = test::FindAnywhere(w.t.world(), "B");
    ASSERT_NE(bot, nullptr);
    EnemyController::SubscribeOnBotSpawned(*bot, [&](GameObject& spawned) {
        maxSeenBySpawn =
            spawned.transform().Find("Healthbar/Slider")->gameObject().GetComponent<Slider>()->maxValue();
    });
    bot->SetActive(true);
    auto* c = bot->GetComponent<EnemyController>();
    // The listener sees the unscaled bar of 60, while after activation the maximum is 80, so
    // scaling comes after the notification. No frame runs in between: both happen inside
    // SetActive. At level 4 aim speed goes from 5 to 9 and acceleration from 8 to 9.2.
    EXPECT_FLOAT_EQ(maxSeenBySpawn, 60.0f);
    EXPECT_FLOAT_EQ(c->aimSpeed, 9.0f);
    EXPECT_FLOAT_EQ(c->DefaultAcceleration(), 8.0f + 1.2f);
    EXPECT_EQ(c->Health(), 80);
    ASSERT_NE(c->Healthbar(), nullptr) << ::testing::PrintToString(w.t.Errors());
    EXPECT_FLOAT_EQ(c->Healthbar()->maxValue(), 80.0f);
}

TEST_F(BotTest, StoppingDistances) {
    ASSERT_TRUE(w.Load("", Bot("KnifeBot", "K", "[0, 0, 0]", R"("fireRadius": 3)") + ",\n" +
                               Bot("GunBot", "G", "[10, 0, 0]", R"("fireRadius": 15)") + ",\n" +
                               Bot("StaticBot", "S", "[-10, 0, 0]") + ",\n" +
                               R"({"name": "Goal", "position": [0, 0, 20]})"));
    w.t.Frame();
    Transform* goal = &w.t.Find("Goal")->transform();
    auto* knife = w.t.Get<EnemyController>("K");
    // The knife bot stops at 2.5, inside its fire radius of 3, whether or not it is collecting.
    // The gun bot below differs: collecting brings its stopping distance to 0, so it walks right
    // onto the goal.
    for (bool collect : {false, true}) {
        knife->SetTarget(Action::AtackCharacter, true, {goal, 20.0f}, collect);
        EXPECT_FLOAT_EQ(knife->Agent()->stoppingDistance(), 2.5f) << "collect " << collect;
    }
    auto* gun = w.t.Get<EnemyController>("G");
    gun->SetTarget(Action::AtackCharacter, false, {goal, 20.0f}, false);
    // Only a range is checked: the gun bot may stop anywhere from 10 up to its fire radius of 15,
    // where the target is still in reach.
    EXPECT_GE(gun->Agent()->stoppingDistance(), 10.0f);
    EXPECT_LE(gun->Agent()->stoppingDistance(), 15.0f);
    gun->SetTarget(Action::AtackCharacter, false, {goal, 20.0f}, true);
    EXPECT_FLOAT_EQ(gun->Agent()->stoppingDistance(), 0.0f);

    auto* still = w.t.Get<EnemyController>("S");
    const Vec3 before = still->transform().position();
    still->SetTarget(Action::AtackCharacter, false, {goal, 20.0f}, false);
    still->Atack();
    w.t.Frame(60);
    const Vec3 after = still->transform().position();
    // Height is left out of the comparison, so settling vertically does not count as walking.
    EXPECT_LT(glm::distance(Vec2(after.x, after.z), Vec2(before.x, before.z)), 0.01f);
}

TEST_F(BotTest, TemplateWithoutAgentIsLoggedAndDoesNotCrash) {
    ASSERT_TRUE(
        w.Load("", R"({"name": "NoAgent", "tag": "Bot", "components": [{"type": "EnemyController"}]})"));
    EXPECT_TRUE(w.t.Logged("no NavMeshAgent"));
    auto* bot = w.t.Get<EnemyController>("NoAgent");
    ASSERT_NE(bot, nullptr);
    bot->Atack();
    // Runs for more than a second, so that the periodic planning also happens without an agent,
    // not just the direct Atack call.
    w.t.Frame(70);
    SUCCEED();
}

// Shots that hit a bot low on the body push it back over the ground, not up into the air (the bots
// fly without gravity), and the navigation warning about a pushed bot comes once per push at most.
TEST_F(BotTest, KnockBackStaysOnTheGroundPlane) {
    std::string shots;
    for (int shot = 0; shot < 3; ++shot) {
        // Each shot begins with its own comma, so the string can follow the bot directly. The
        // shots wait inactive at height 0.2, three units behind the bot, and are released one at a
        // time.
        shots += R"(, {"template": "templates/weapons/Bullet.json", "name": "Shot)" + std::to_string(shot) +
                 R"(", "active": false, "position": [0, 0.2, -3]})";
    }
    ASSERT_TRUE(w.Load("", Bot("GunBot", "B", "[0, 0, 0]", R"("activationRadius": 0)") + shots));
    w.t.Frame(3); // the agent has put the bot onto the mesh
    GameObject* bot = w.t.Find("B");
    const float ground = bot->transform().position().y;
    const int full = bot->GetComponent<EnemyController>()->Health();
    float highest = ground;
    for (int shot = 0; shot < 3; ++shot) {
        w.t.Find("Shot" + std::to_string(shot))->SetActive(true);
        // One second per shot lets the half-second push end before the next one. The height is
        // sampled every frame because a short hop would be over by the end.
        for (int frame = 0; frame < 60; ++frame) {
            w.t.Frame();
            highest = std::max(highest, bot->transform().position().y);
        }
    }
    EXPECT_LT(highest - ground, 0.05f);
    // Each hit costs 10 health. Without this check, shots that missed would pass the height check
    // without testing anything.
    EXPECT_EQ(bot->GetComponent<EnemyController>()->Health(), full - 30) << "all three shots hit";
    int warnings = 0;
    for (const auto& [level, line] : w.t.LogLines()) {
        warnings += line.find("off the navigation mesh") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(warnings, 3);
}

// A knife strike is heard at every swing, landed or not, and where it lands its hit effect shows (a
// copy of the bot's switched-off effect, switched on and removed after its duration).
TEST_F(BotTest, KnifeStrikeIsHeardAndShowsItsHitWhereItLands) {
    ASSERT_TRUE(w.Load("", Squad("[0.35, 0, 1.2]") + ",\n" + Bot("KnifeBot", "K", "[0, 0, 0]")));
    JoinSquad();
    // The counts live in a shared limiter, so they are cleared to leave only this test's sounds.
    AudioLimiter::Get().ResetCounts();
    auto* bot = w.t.Get<EnemyController>("K");
    auto* member = w.t.Get<PlayerController>("M1");
    member->ChangeToTeamObj(nullptr); // a squad member, no longer a waiting recruit
    member->Init();                   // finds its health bar, as its Start does
    w.t.Frame();
    const int before = member->Health();
    bot->Hit();
    EXPECT_EQ(member->Health(), before - 15);
    EXPECT_EQ(AudioLimiter::Get().Counts().at("sounds/stab.wav").played, 1);
    GameObject* effect = w.t.Find("KnifeHit");
    ASSERT_NE(effect, nullptr) << "the hit effect is shown";
    // The shown copy sits at the scene root, so it does not move along with the bot.
    EXPECT_EQ(effect->transform().parent(), nullptr);
    w.t.Frame();
    auto* particles = effect->GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_GT(particles->particleCount(), 0u);
    // 40 frames are about 0.67 s. The copy is then switched off but not destroyed, which keeps the
    // effect pointer usable for the second strike.
    w.t.Frame(40); // past its 0.4 s
    EXPECT_FALSE(effect->activeSelf()) << "the hit is no longer shown";
    EXPECT_EQ(particles->particleCount(), 0u);

    // The next hit shows the same copy again, where it lands.
    const int second = member->Health();
    bot->Hit();
    EXPECT_EQ(member->Health(), second - 15);
    EXPECT_TRUE(effect->activeSelf());
    // Finding the same object shows that the copy is reused rather than a new one made for each
    // hit.
    EXPECT_EQ(w.t.Find("KnifeHit"), effect);

    // A swing at nobody is still heard, and shows nothing.
    member->transform().SetPosition(Vec3(20.0f, 0.0f, 20.0f));
    // Lets the second hit's effect run out first; otherwise it could be mistaken for one shown by
    // the miss.
    w.t.Frame(41);
    EXPECT_FALSE(effect->activeSelf());
    const int heard = AudioLimiter::Get().Counts().at("sounds/stab.wav").played;
    bot->Hit();
    EXPECT_EQ(AudioLimiter::Get().Counts().at("sounds/stab.wav").played, heard + 1);
    EXPECT_FALSE(effect->activeSelf());
}

} // namespace
} // namespace rs
