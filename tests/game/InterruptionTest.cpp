// A touch that ends, ends, and a press belongs to its screen: a canceled touch stops the squad, the
// battle pauses when the game loses focus or is paused, and the second tap of a double tap on the win
// screen does not land on the merge grid that follows it (its buttons or a unit).

#include "TestEngine.h"
#include "WholeGame.h"
#include "flow/BattleHud.h"
#include "flow/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"
#include "team/TeamController.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

class InterruptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::InstallWholeGame(t.engine());
        ASSERT_TRUE(t.engine().LoadSceneNow(0));
        t.Frame();
    }
    void Play(const std::string& level) {
        ASSERT_TRUE(t.engine().LoadSceneNow(t.engine().SceneIndex(level)));
        t.Frame();
    }
    SaveData& Record() { return SaveSystem::instance()->Data(); }
    float SquadZ() { return TeamController::instance()->transform().position().z; }
    bool Shown(const std::string& path) {
        GameObject* object = test::FindAnywhere(t.world(), path);
        return object != nullptr && object->activeInHierarchy();
    }
    Vec2 PointOf(const std::string& path) {
        const auto point = t.engine().GetSystem<UiSystem>()->PressPoint(path);
        EXPECT_TRUE(point) << path << " is not on the screen";
        return point.value_or(Vec2{0.0f});
    }
    // A press and a release in the next frame, as a quick tap is.
    void Tap(Vec2 at) {
        t.TouchDown(at);
        t.Frame();
        t.TouchUp(at);
        t.Frame();
    }
    // Holds the stick pushed forward (screen up is the way to the finish) for `frames` frames.
    void Steer(int frames) {
        t.TouchDown({360, 300});
        t.Frame();
        for (int i = 0; i < frames; ++i) {
            t.TouchMove({360, 420});
            t.Frame();
        }
    }

    test::TestEngine t;
};

TEST_F(InterruptionTest, ACanceledTouchEndsTheSteeringAsAReleaseDoes) {
    Play("Level_04");
    for (const bool canceled : {false, true}) {
        SCOPED_TRACE(canceled ? "touch canceled" : "touch ended");
        Steer(2);
        Input::PointerUp({360, 420}, canceled);
        t.Frame();
        const float stopped = SquadZ();
        t.Frame(120);
        EXPECT_NEAR(SquadZ(), stopped, 0.05f) << "the squad runs on with no finger down";
        EXPECT_FALSE(Shown("Canvas/Joystick"));
    }
}

TEST_F(InterruptionTest, LosingFocusOrPausingPausesTheBattleUntilThePanelResumesIt) {
    struct Case {
        const char* what;
        void (*interrupt)(Engine&);
        void (*back)(Engine&);
    };
    const Case cases[] = {
        {"focus lost", [](Engine& e) { e.SetFocus(false); }, [](Engine& e) { e.SetFocus(true); }},
        {"pause on", [](Engine& e) { e.SetPaused(true); }, [](Engine& e) { e.SetPaused(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play("Level_01");
        Steer(60);
        const float before = SquadZ();
        c.interrupt(t.engine());
        t.Frame();
        EXPECT_TRUE(Shown("Canvas/PausePanel"));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        c.back(t.engine());
        for (int i = 0; i < 120; ++i) {
            t.TouchMove({360, 420}); // the finger is still there, but its touch was taken away
            t.Frame();
        }
        EXPECT_TRUE(Shown("Canvas/PausePanel")) << "only the panel resumes the battle";
        EXPECT_NEAR(SquadZ(), before, 0.3f);
        t.TouchUp({360, 420});
        t.Frame();
        Tap(PointOf("Canvas/PausePanel/Panel/Resume"));
        EXPECT_FALSE(Shown("Canvas/PausePanel"));
        EXPECT_EQ(Time::timeScale(), 1.0f);
        Steer(60);
        EXPECT_GT(SquadZ(), before + 2.0f) << "steering works again after resuming";
        t.TouchUp({360, 420});
        t.Frame();
    }
}

// The second tap of a double tap on the win screen came 10 frames (0.17 s) after the grid appeared.
TEST_F(InterruptionTest, TheSecondTapOfADoubleTapDoesNotActOnTheNextScreen) {
    struct Case {
        const char* button;       // on the win screen
        const char* secondTarget; // on the merge grid
    };
    const Case cases[] = {
        {"Canvas/WinScreen/Reward", "Canvas/BuyButton"},
        {"Canvas/WinScreen/Next", "Canvas/BuyButton"},
        {"Canvas/WinScreen/Next", "Canvas/PlayButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " then " + c.secondTarget);
        t.Frame(30); // the last case's hold-off is over
        CashManager::instance()->AddCash(5000 - CashManager::instance()->Cash());
        Play("Level_01");
        UIManager::instance()->ShowWinScreen();
        t.Frame(2);
        Tap(PointOf(c.button));
        ASSERT_EQ(t.engine().ActiveSceneIndex(), 0);
        const SaveData after = Record();
        t.Frame(9);
        Tap(PointOf(c.secondTarget));
        t.Frame(3);
        EXPECT_EQ(t.engine().ActiveSceneIndex(), 0) << "the grid was skipped";
        EXPECT_EQ(Record().cash, after.cash);
        EXPECT_EQ(Record().membersBought, after.membersBought);
        EXPECT_EQ(Record().gridObjs, after.gridObjs);
    }
    // After the hold-off the grid takes presses as usual.
    t.Frame(30);
    const int bought = Record().membersBought;
    Tap(PointOf("Canvas/BuyButton"));
    EXPECT_EQ(Record().membersBought, bought + 1);
}

// A press held while the screen changes stays with the old screen: the new one never sees it, not
// even its release.
TEST(InputScreens, APressHeldAcrossANewScreenNeverActsOnIt) {
    test::TestEngine t;
    Input::PointerDown({10, 10});
    Input::BeginFrame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    Input::NewScreen(0.0f);
    Input::PointerMove({40, 10});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
    Input::PointerUp({40, 10});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Input::PointerDown({20, 20}); // the next press is the new screen's own
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST(InputScreens, APressInANewScreensFirstMomentsIsHeldOffUntilItsRelease) {
    test::TestEngine t;
    Input::NewScreen(Input::kNewScreenHoldOff);
    Input::BeginFrame(0.1f); // the frame that shows the screen does not count
    Input::PointerDown({10, 10});
    Input::BeginFrame(0.2f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // the steering still sees it
    EXPECT_TRUE(Input::PressHeldOff());
    EXPECT_FALSE(Input::TakesPresses());
    Input::BeginFrame(0.2f); // the hold-off is over; the press made during it stays held off
    EXPECT_TRUE(Input::TakesPresses());
    EXPECT_TRUE(Input::PressHeldOff());
    Input::PointerUp({10, 10});
    Input::BeginFrame(0.02f);
    EXPECT_TRUE(Input::PressHeldOff()) << "its release too";
    Input::PointerDown({10, 10});
    Input::BeginFrame(0.02f);
    EXPECT_FALSE(Input::PressHeldOff());
}

TEST(InputScreens, CancelingThePointerEndsItsPressAsCanceled) {
    test::TestEngine t;
    Input::PointerDown({10, 10});
    Input::BeginFrame();
    Input::PointerMove({30, 10});
    Input::CancelPointer(); // drops the queued move as well
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
    Input::PointerUp({30, 10});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

} // namespace
} // namespace rs
