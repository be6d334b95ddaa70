/*
 * Checks how play moves between the merge grid and the battle levels: advancing, restarting,
 * leaving and giving up. A test builds a small list of scenes, enters one as if from the grid,
 * triggers a flow action and runs a frame, in which the requested scene is loaded. It then
 * compares the active scene, the saved level, the time scale, the analytics events and the logged
 * level report. The last test loads a real level from the assets folder instead.
 */
#include "flow/NextLevel.h"

#include "FlowScenes.h"
#include "battle/BattleManager.h"
#include "flow/LooseManager.h"
#include "flow/UIManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

#include <filesystem>

namespace rs::test {
namespace {

// Without the option, finishing a level goes back to the merge grid; the variant below goes
// directly to the next level.
const std::string kFlow = R"({"name": "Flow", "components": [{"type": "NextLevel"}]})";
const std::string kFlowStraight =
    R"({"name": "Flow", "components": [{"type": "NextLevel", "returnToMainMenuAfterLevelFinished": false}]})";
const std::string kBattle = R"({"name": "BattleManager", "components": [{"type": "BattleManager"}]},
    {"name": "BotA", "tag": "Bot"}, {"name": "BotB", "tag": "Bot"})";

std::string Level(const std::string& flow = kFlow) {
    return kBattle + ", " + BattleCanvas() + ", " + flow;
}

class NextLevelTest : public FlowScenes {
protected:
    // Plays battle scene `index` as if it had been started from the merge grid.
    void PlayLevel(int index) {
        // The flow component copies the saved index when the level starts, so it has to be stored
        // before the load.
        Save().lastLevelIndex = index;
        Load(index);
        t().Frame();
    }
    // Looked up on each call, because a scene load replaces the component.
    NextLevel& Flow() { return *t().Get<NextLevel>("Flow"); }
};

TEST_F(NextLevelTest, AdvancingCountsUpAndCyclesAfterTheLastScene) {
    struct Case {
        int from;
        // True selects kFlow, the route through the merge grid, and false the direct route.
        bool straight;
        int expectedIndex;
        int expectedScene;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {5, false, 1, 1, {"Level_Start 1 Start"}}, // last scene of six: back to cycleFromSceneIndex
        {3, false, 4, 4, {"Level_Start 4 Start"}},
        {3, true, 4, 0, {}}, // through the merge grid: no event until play is pressed
        {5, true, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from scene " + std::to_string(c.from) +
                     (c.straight ? " through the grid" : " straight"));
        std::map<int, std::string> scenes{{0, kFlow}};
        for (int i = 1; i < 6; ++i) {
            scenes[i] = Level(c.straight ? kFlow : kFlowStraight);
        }
        // Each case gets a new engine and an emptied data folder, so events and save data of the
        // case before cannot count.
        Start(6, scenes);
        Save().actualLevelNumber = 7;
        PlayLevel(c.from);
        // A frozen game stands in for an end screen; the move to another scene has to set time
        // going again.
        Time::SetTimeScale(0.0f);
        Flow().GoToNextLevelRevarded();
        t().Frame();
        EXPECT_EQ(ActiveScene(), c.expectedScene);
        EXPECT_EQ(Save().lastLevelIndex, c.expectedIndex);
        // The level number goes on from 7 to 8 even when the scene index wraps from 5 to 1.
        EXPECT_EQ(Save().actualLevelNumber, 8);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(BriefEvents(), c.events);
    }
}

// With a play order the next level is the one after the active scene in it, the last one of it goes
// on to cycleFromSceneIndex, and the level events number a level by its place in the order.
TEST_F(NextLevelTest, AdvancingFollowsThePlayOrderAndTheEventsNumberItsPlaces) {
    // Scene indices and places differ here: Level_04 is scene 4 but second in the order. The grid
    // is not listed.
    const std::vector<std::string> order = {"Level_01", "Level_04", "Level_02", "Level_03"};
    struct Case {
        int from;
        int expected;
        std::string event;
    };
    const Case cases[] = {
        {1, 4, "Level_Start 2 Start"}, // scene 4, appended to the build list, is played second
        {4, 2, "Level_Start 3 Start"},
        {3, 1, "Level_Start 1 Start"}, // the last of the order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from scene " + std::to_string(c.from));
        std::map<int, std::string> scenes{{0, kFlow}};
        for (int i = 1; i < 5; ++i) {
            scenes[i] = Level(kFlowStraight);
        }
        Start(5, scenes, order);
        PlayLevel(c.from);
        Flow().GoToNextLevel();
        t().Frame();
        // The active scene and the save hold the build index, while the event holds the place:
        // from scene 1 the game goes to scene 4 and reports level 2.
        EXPECT_EQ(ActiveScene(), c.expected);
        EXPECT_EQ(Save().lastLevelIndex, c.expected);
        EXPECT_EQ(BriefEvents(), std::vector<std::string>{c.event});
    }
}

TEST_F(NextLevelTest, PlayOnTheGridStartsTheAdvancedLevel) {
    Start(6, {{0, kFlow}, {3, Level()}, {4, Level()}});
    PlayLevel(3);
    Flow().GoToNextLevel();
    t().Frame();
    ASSERT_EQ(ActiveScene(), 0);
    t().Frame();
    // Play on the grid loads the level saved by the advance, 4, and this press sends the start
    // event.
    Flow().StartPlay();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 4);
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_Start 4 Start"});
    const auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["params"][0]["name"], "Number");
    EXPECT_EQ(events[0]["params"][0]["type"], "int");
    EXPECT_EQ(events[0]["params"][1]["name"], "State");
}

TEST_F(NextLevelTest, RestartReloadsTheSavedLevelAndReportsALoss) {
    Start(6, {{3, Level()}});
    PlayLevel(3);
    // The two values part here: the reload goes to scene 3 from the copy, while the event below
    // carries the 5 now saved.
    Save().lastLevelIndex = 5; // changed during the level: the copy taken at the start counts for the reload
    Time::SetTimeScale(0.0f);
    Flow().RestartScene();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 3);
    EXPECT_EQ(Save().actualLevelNumber, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_Start 5 Restart"});
    EXPECT_EQ(CountLogged("result=\"lose\""), 1);
    // The comma keeps longer values such as 1.5 or 10 from matching.
    EXPECT_EQ(CountLogged("progress=1,"), 1);
}

TEST_F(NextLevelTest, ProgressWithNoBotLeftIsInfiniteInTheReportOnly) {
    Start(3, {{1, Level()}});
    PlayLevel(1);
    t().Get<BattleManager>("BattleManager")->botList.clear();
    bool found = false;
    EXPECT_EQ(NextLevel::BattleProgress(found), std::numeric_limits<float>::infinity());
    Flow().RestartScene();
    t().Frame();
    EXPECT_EQ(CountLogged("progress=Infinity"), 1);
    for (const auto& line : Events()) {
        // The infinite value may appear in the logged report but must not reach an analytics line.
        EXPECT_FALSE(line.contains("nonfinite")) << line.dump();
    }
}

TEST_F(NextLevelTest, ResumeReportsALeaveUnlessTheWinScreenIsShown) {
    Start(3, {{2, Level()}});
    PlayLevel(2);
    t().engine().SetPaused(true);
    EXPECT_EQ(CountLogged("exited ok"), 0);
    EXPECT_EQ(CountLogged("Level report"), 0);
    t().engine().SetPaused(false);
    EXPECT_EQ(CountLogged("exited ok"), 1);
    EXPECT_EQ(CountLogged("result=\"leave\""), 1);

    UIManager::instance()->ShowWinScreen();
    // The counts run from the engine's start, so staying at 1 means that neither this resume nor
    // the quit added a report after the win.
    t().engine().SetPaused(false);
    t().world().BroadcastApplicationQuit();
    EXPECT_EQ(CountLogged("exited ok"), 1);
    EXPECT_EQ(CountLogged("result=\"leave\""), 1);
}

TEST_F(NextLevelTest, QuitOnABattleLevelReportsALeave) {
    Start(3, {{0, kFlow}, {2, Level()}});
    t().world().BroadcastApplicationQuit(); // the grid: nothing
    EXPECT_EQ(CountLogged("Level report"), 0);
    PlayLevel(2);
    t().world().BroadcastApplicationQuit();
    EXPECT_EQ(CountLogged("result=\"leave\""), 1);
    // The "exited ok" line belongs to resuming; a quit writes the report alone.
    EXPECT_EQ(CountLogged("exited ok"), 0);
}

TEST_F(NextLevelTest, ALevelWithoutBattleManagerLogsAndStillRestarts) {
    Start(3, {{1, BattleCanvas() + ", " + kFlow}});
    PlayLevel(1);
    // Drops what loading the level logged, so that the counts below cover the restart and the
    // resume.
    t().ClearLog();
    Flow().RestartScene();
    t().engine().SetPaused(false);
    t().Frame();
    EXPECT_EQ(ActiveScene(), 1);
    // Two actions look for the battle manager, the restart and the resume, and the missing object
    // stops neither.
    EXPECT_EQ(CountLogged("no object \"BattleManager\""), 2);
    EXPECT_EQ(CountLogged("Level report"), 0);
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_Start 1 Restart"});
}

TEST_F(NextLevelTest, AnUnwritableAnalyticsFileIsOneErrorAndTheGameGoesOn) {
    Start(3, {{0, kFlow}, {1, Level()}});
    // Opening a folder for writing fails, so no event can be stored.
    std::filesystem::create_directories(AnalyticsClient::FilePath()); // a folder where the file should be
    t().ClearLog();
    Flow().StartPlay();
    t().Frame();
    ASSERT_EQ(ActiveScene(), 1);
    Flow().RestartScene();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 1);
    // Play and restart both try to send an event, yet the failure is reported once.
    EXPECT_EQ(t().Errors().size(), 1u);
}

TEST_F(NextLevelTest, RestoreTowerContinuesOrGivesUp) {
    Start(3, {{1, Level() + R"(, {"name": "Loose", "components": [{"type": "LooseManager"}]})"}});
    PlayLevel(1);
    // The pointer is good until the frame that loads scene 0, so both calls come before it.
    auto* loose = t().Get<LooseManager>("Loose");
    Time::SetTimeScale(0.0f);
    loose->restoreTower(true); // no tower remembered: only the time scale
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ActiveScene(), 1);
    Time::SetTimeScale(0.0f);
    // Giving up returns to the merge grid and also sets time going again.
    loose->restoreTower(false);
    t().Frame();
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(NextLevelTest, SaveAmmoWritesTheRocketSetting) {
    Start(2, {});
    NextLevel::SaveAmmo(7);
    EXPECT_EQ(Settings::GetInt("SpawnRockets"), 7);
}

} // namespace
} // namespace rs::test

namespace rs::test {
namespace {

TEST_F(NextLevelTest, Level01LoadsCleanAndPlaysOnItsOwn) {
    // The throw-away scenes merely provide an engine with the game's types registered; the level
    // under test comes from the assets folder.
    Start(2, {{1, ""}});
    const auto path = std::filesystem::path(RS_ASSETS_DIR) / "scenes" / "Level_01.json";
    ASSERT_TRUE(t().LoadSceneFile(path.string()));
    // 120 frames of 1/60 s are two seconds of play without input.
    t().Frame(120);
    std::vector<std::string> errors;
    for (const std::string& e : t().Errors()) {
        // The guns of the fighter templates are registered by the weapons module once it has them.
        if (e.find("no BaseWeapon") == std::string::npos)
            errors.push_back(e);
    }
    // Comparing whole lists makes a failure print the messages.
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_NE(UIManager::instance(), nullptr);
    EXPECT_GE(t().world().FindGameObjectsWithTag("Bot").size(), 3u);
}

} // namespace
} // namespace rs::test
