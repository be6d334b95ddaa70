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

#include <algorithm>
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
// What the autopilot holds as it starts each boss level, having won the levels before it in the play
// order from a new save and spent on the grid before the boss: the grid and the units bought.
struct Veteran {
    const char* level;
    std::array<int32_t, 9> grid;
    int32_t membersBought;
};
constexpr Veteran kVeterans[] = {
    {"Boss_Meadow", {1, 3, 0, -1, -1, -1, -1, -1, -1}, 4},
    {"Boss_City", {1, 4, 3, 2, -1, -1, -1, -1, -1}, 14},
    {"Boss_Snow", {1, 5, 0, -1, 0, -1, -1, -1, -1}, 16},
    {"Boss_Desert", {2, 5, 0, -1, -1, -1, -1, -1, -1}, 17},
};

class LevelPlayTest : public test::LevelParamFixture {
protected:
    void SetUp() override {
        test::LevelParamFixture::SetUp();
        const int index = t.engine().SceneIndex(GetParam());
        ASSERT_GT(index, 0) << GetParam() << " is not in the build list";
        boss = LevelCatalog::Describe(index).boss;
        if (boss) {
            const auto veteran = std::find_if(std::begin(kVeterans), std::end(kVeterans),
                                              [&](const Veteran& v) { return GetParam() == v.level; });
            ASSERT_NE(veteran, std::end(kVeterans)) << "no veteran's save for the boss level " << GetParam();
            SaveData& save = SaveSystem::instance()->Data();
            save.gridObjs = veteran->grid;
            save.actualLevelNumber = LevelCatalog::Position(index);
            save.lastLevelIndex = index;
            save.membersBought = veteran->membersBought;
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
