/*
 * Tests the end of a battle level: the finish trigger, the camera flight to the victory view, the
 * confetti bursts and the bonus marks that pay cash. The fixture starts a two-scene game, loads
 * the level as scene 1 and keeps pointers to the finish and the camera. Tests then call the
 * trigger handler directly or let physics do it, step frames of 1/60 s, and read the results from
 * the scene, the wallet, the log and the analytics events.
 */
#include "flow/FinishScript.h"

#include "FlowScenes.h"
#include "flow/Mark.h"
#include "flow/MarkScript.h"
#include "flow/UIManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "progress/CashManager.h"
#include "team/CameraFollow.h"

namespace rs::test {
namespace {

// Member and Bot stand at z = -20, far from the trigger box at z = 50, so they touch the finish
// through Enter and not by physics.
const std::string kFinishLevel = R"(
    {"name": "Rewards", "components": [{"type": "GameManager", "markDestroyReward": 50}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [30, 0, 0],
     "components": [{"type": "Camera"}, {"type": "CameraFollow"}]},
    {"name": "VictoryView", "position": [4, 6, 40], "rotation": [20, 180, 0]},
    {"name": "SpawnL", "position": [-3, 0, 50]}, {"name": "SpawnR", "position": [3, 0, 50]},
    {"name": "Finish", "position": [2, 0, 50], "components": [
        {"type": "BoxCollider", "size": [8, 2, 4], "isTrigger": true},
        {"type": "FinishScript", "targetCameraTransform": {"object": "VictoryView"}, "transitionTime": 0.5,
         "confettiEffect": {"template": "templates/flow/Confetti.json", "component": "ParticleSystem"},
         "confettiSpawnPoints": [{"object": "SpawnL"}, {"object": "SpawnR"}]}]},
    {"name": "Member", "tag": "Player", "position": [0, 0, -20], "components": [{"type": "BoxCollider"}]},
    {"name": "Bot", "tag": "Bot", "position": [0, 0, -20], "components": [{"type": "BoxCollider"}]})";

class FinishScriptTest : public FlowScenes {
protected:
    void StartLevel(const std::string& extra = "") {
        // The extra text is pasted behind the last object, so it must begin with a comma. Scene 0
        // brings the wallet that the level's rewards go to.
        Start(2, {{1, BattleCanvas() + ", " + kFinishLevel + extra}});
        Load(1);
        t().Frame();
        finish = t().Get<FinishScript>("Finish");
        camera = t().Find("Main Camera");
    }
    void Enter(const char* name) { finish->OnTriggerEnter(*t().Get<BoxCollider>(name)); }
    int ConfettiCount() const {
        int count = 0;
        for (GameObject* root : engine().world().Roots()) {
            // Only live root objects count; the loaded template itself is skipped, or the totals
            // would be too high.
            count += root && !root->IsTemplate() && root->GetComponent<ParticleSystem>() ? 1 : 0;
        }
        return count;
    }
    TestEngine& engine() const { return const_cast<FinishScriptTest*>(this)->t(); }

    FinishScript* finish = nullptr;
    GameObject* camera = nullptr;
};

TEST(FinishEasing, HandComputedValues) {
    struct Case {
        float x, outCubic, inOutCubic, inOutSine;
    };
    // For 0.25: 1 - 0.75³ = 0.578125, then 4 × 0.25³ = 0.0625, then (1 - cos 45°) / 2 = 0.1464466.
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f},
                          {0.25f, 0.578125f, 0.0625f, 0.1464466f},
                          {0.5f, 0.875f, 0.5f, 0.5f},
                          {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(FinishScript::EaseOutCubic(c.x), c.outCubic, 1e-6f) << c.x;
        EXPECT_NEAR(FinishScript::EaseInOutCubic(c.x), c.inOutCubic, 1e-6f) << c.x;
        EXPECT_NEAR(FinishScript::EaseInOutSine(c.x), c.inOutSine, 1e-6f) << c.x;
    }
}

TEST_F(FinishScriptTest, OnlyTheFirstSquadMemberWinsAndTheCameraFliesToTheView) {
    StartLevel();
    const Vec3 start = camera->transform().position();
    const Quat startRotation = camera->transform().rotation();
    // The Bot goes first, to show that its contact neither wins nor uses up the finish for the
    // Member.
    Enter("Bot");
    EXPECT_FALSE(finish->hasBeenReached());
    Enter("Member");
    EXPECT_TRUE(finish->hasBeenReached());
    EXPECT_TRUE(UIManager::instance()->WinScreenActive());
    EXPECT_FALSE(camera->GetComponent<CameraFollow>()->enabled());
    EXPECT_EQ(CountLogged("result=\"win\""), 1);
    EXPECT_EQ(CountLogged("progress=100"), 1);
    // First placement: exactly the start pose.
    EXPECT_EQ(camera->transform().position(), start);
    EXPECT_LT(math::Angle(camera->transform().rotation(), startRotation), 0.01f);
    // A repeated entry must not report again: the event list still holds a single Level_End.
    Enter("Member");
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_End 1 Win"});

    // 15 frames are 0.25 s, half of the 0.5 s transition, so the camera must be strictly between
    // both ends.
    t().Frame(15);
    const Vec3 midway = camera->transform().position();
    EXPECT_GT(midway.z, start.z);
    EXPECT_LT(midway.z, 40.0f);
    EXPECT_EQ(ConfettiCount(), 0);
    int frames = 0;
    // The bound of 120 frames (2 s) ends the loop if no confetti appears, and the assertion below
    // then fails instead of the test hanging.
    while (ConfettiCount() == 0 && frames < 120) {
        t().Frame();
        ++frames;
    }
    // One copy per spawn point, and by then the camera must have arrived exactly at the view.
    ASSERT_EQ(ConfettiCount(), 2);
    EXPECT_EQ(camera->transform().position(), t().Find("VictoryView")->transform().position());
    EXPECT_LT(math::Angle(camera->transform().rotation(), t().Find("VictoryView")->transform().rotation()),
              0.01f);
}

TEST_F(FinishScriptTest, ThreeConfettiBurstsOfTwoHalfASecondApart) {
    StartLevel();
    Enter("Member");
    while (ConfettiCount() == 0) {
        t().Frame();
    }
    // The first sample is taken in the frame where the first burst appears, so the next two fall
    // 0.5 s and 1 s after it.
    std::vector<int> counts{ConfettiCount()};
    for (int i = 0; i < 2; ++i) {
        t().Frame(30); // 0.5 s
        counts.push_back(ConfettiCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{2, 4, 6}));
    // 150 frames are 2.5 s, enough for the copies of the last burst to run out as well.
    t().Frame(150); // each copy goes after the effect's 2 s
    EXPECT_EQ(ConfettiCount(), 0);
}

TEST_F(FinishScriptTest, ARealContactReachesTheFinish) {
    // Runner starts inside the trigger box, so the contact comes from the physics step and Enter
    // is not used.
    StartLevel(R"(, {"name": "Runner", "tag": "Player", "position": [2, 0, 50],
        "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.5}]})");
    // Three frames make 0.05 s, room for physics steps of 0.02 s.
    t().Frame(3);
    EXPECT_TRUE(finish->hasBeenReached());
}

TEST_F(FinishScriptTest, BonusTargetsPayAndTheEmptyHolderShowsItsBadge) {
    StartLevel(
        R"(, {"name": "Marks", "components": [{"type": "MarkScript", "WinScreen": {"object": "Canvas/WinScreen"}}],
        "children": [{"name": "A", "tag": "Mark", "components": [{"type": "Mark"}]},
                     {"name": "B", "tag": "Mark", "components": [{"type": "Mark", "giveRewardOnDestroy": false}]}]},
      {"name": "EmptyHolder", "components": [{"type": "MarkScript"}]})");
    CashManager& wallet = *CashManager::instance();
    EXPECT_TRUE(t().Get<MarkScript>("EmptyHolder")->isShown); // no children at the start: shown at once
    EXPECT_EQ(CountLogged("no WinScreen"), 1);
    t().Get<Mark>("Marks/A")->DestroyObj();
    t().Get<Mark>("Marks/A")->DestroyObj(); // a second blast in the same frame
    // The 50 is markDestroyReward from the Rewards object, paid once although DestroyObj ran
    // twice.
    EXPECT_EQ(wallet.LevelCash(), 50);
    t().Frame();
    // B is still standing, so the holder must not show its screen yet.
    EXPECT_FALSE(UIManager::instance()->WinScreenActive());
    t().Get<Mark>("Marks/B")->DestroyObj();
    // B has giveRewardOnDestroy off, so the total stays at 50.
    EXPECT_EQ(wallet.LevelCash(), 50);
    t().Frame(2);
    EXPECT_TRUE(UIManager::instance()->WinScreenActive());
    EXPECT_TRUE(FindAnywhere(t().world(), "Canvas/WinScreen/x1000")->activeSelf());
    EXPECT_TRUE(BriefEvents().empty()); // the holder's win screen sends no level event
}

} // namespace
} // namespace rs::test
