// Every battle level of the build list, played twice from a new save: by the autopilot, which must
// win it in 40 to 90 s of game time (continuing after a defeat as a player may, which the clock
// counts), and by nobody, when the squad must be lost. A boss level is played from the save of a
// player who has played the levels before it (the squad the autopilot has after them) and must take
// the autopilot 60 to 90 s. One test case per level and way of playing, so that CTest runs the
// levels in parallel.

#include "LevelFixture.h"
#include "flow/LevelCatalog.h"
#include "game/Autopilot.h"
#include "progress/SaveSystem.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

using View = Autopilot::View;

constexpr int kFramesPerSecond = 60;
constexpr float kShortestWin = 40.0f; // seconds of game time
constexpr float kLongestWin = 90.0f;
constexpr float kIdleLossWithin = 120.0f;
constexpr float kShortestBossWin = 60.0f;
// The grid the autopilot holds after winning the thirteen levels of the cycle from a new save and
// spending on the grid before the boss (it merges everything into one unit).
constexpr std::array<int32_t, 9> kVeteranGrid = {5, 0, 0, 0, 0, 0, 0, 0, 0};

class LevelPlayTest : public test::LevelParamFixture {
protected:
    void SetUp() override {
        test::LevelParamFixture::SetUp();
        const int index = t.engine().SceneIndex(GetParam());
        ASSERT_GT(index, 0) << GetParam() << " is not in the build list";
        boss = LevelCatalog::Describe(index).boss;
        if (boss) {
            SaveData& save = SaveSystem::instance()->Data();
            save.gridObjs = kVeteranGrid;
            save.actualLevelNumber = index;
            save.lastLevelIndex = index;
            save.membersBought = 15;
        }
        ASSERT_TRUE(t.engine().LoadSceneNow(index));
        t.Frame();
        ASSERT_NE(t.Find("PlayerTeam"), nullptr);
    }

    bool Active(const std::string& path) const {
        GameObject* object = t.Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    bool boss = false;
};

TEST_P(LevelPlayTest, TheAutopilotWinsInTime) {
    Autopilot autopilot;
    int frame = 0;
    for (; frame < static_cast<int>(kLongestWin * 2) * kFramesPerSecond; ++frame) {
        autopilot.OnFrame(t.engine(), frame);
        if (autopilot.CurrentView() == View::Win) {
            break;
        }
        t.Frame();
    }
    const float seconds = static_cast<float>(frame) / kFramesPerSecond;
    ASSERT_EQ(autopilot.CurrentView(), View::Win) << GetParam() << " not won after " << seconds << " s\n"
                                                  << autopilot.Summary();
    EXPECT_GE(seconds, boss ? kShortestBossWin : kShortestWin) << GetParam() << " won too quickly";
    EXPECT_LE(seconds, kLongestWin) << GetParam() << " took too long";
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("%s won by the autopilot in %.1f s\n", GetParam().c_str(), static_cast<double>(seconds));
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
}

TEST_P(LevelPlayTest, ASquadLeftStandingIsLost) {
    int frame = 0;
    for (; frame < static_cast<int>(kIdleLossWithin) * kFramesPerSecond; ++frame) {
        if (Active("Canvas/WinScreen") || Active("Canvas/LooseScreen") || Active("Canvas/TowerLostScreen")) {
            break;
        }
        t.Frame();
    }
    // One line that says what happened: won, lost (and when), or still standing.
    const double seconds = static_cast<double>(frame) / kFramesPerSecond;
    if (Active("Canvas/WinScreen")) {
        ADD_FAILURE() << GetParam() << " won without a touch after " << seconds << " s";
    } else if (Active("Canvas/LooseScreen") || Active("Canvas/TowerLostScreen")) {
        std::printf("%s lost without input after %.1f s\n", GetParam().c_str(), seconds);
    } else {
        ADD_FAILURE() << GetParam() << ": the squad still stands after " << kIdleLossWithin
                      << " s without input";
    }
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPlayTest, ::testing::ValuesIn(test::BattleLevels()),
                         test::LevelCaseName);
} // namespace
} // namespace rs
