// Every battle level of the build list, played twice from a new save: by the autopilot, which must
// win it in 40 to 90 s of game time (continuing after a defeat as a player may, which the clock
// counts), and by nobody, when the squad must be lost. One test case per
// level and way of playing, so that CTest runs the levels in parallel.

#include "TestEngine.h"
#include "game/Autopilot.h"
#include "game/GameModules.h"
#include "platform/Assets.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs {
namespace {

using View = Autopilot::View;

constexpr int kFramesPerSecond = 60;
constexpr float kShortestWin = 40.0f; // seconds of game time
constexpr float kLongestWin = 90.0f;
constexpr float kIdleLossWithin = 120.0f;

// The battle levels of the build list (every scene but the merge grid), by scene name.
std::vector<std::string> BattleLevels() {
    std::vector<std::string> names;
    std::ifstream file(Assets::Resolve("build.json"));
    const nlohmann::json build = nlohmann::json::parse(file, nullptr, false);
    if (!build.is_object() || !build.contains("scenes")) {
        return {"build.json unreadable"};
    }
    for (const auto& scene : build["scenes"]) {
        std::string name = scene.get<std::string>();
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        if (name != "MergeGrid") {
            names.push_back(name);
        }
    }
    return names;
}

// A test name from a scene name ("Level_07" stays as it is).
std::string CaseName(const ::testing::TestParamInfo<std::string>& param) {
    std::string name = param.param;
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

class LevelPlayTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        RegisterAllTypes();
        InstallSystems(t.engine());
        ASSERT_TRUE(t.engine().LoadSceneNow(0));
        t.Frame();
        const int index = t.engine().SceneIndex(GetParam());
        ASSERT_GT(index, 0) << GetParam() << " is not in the build list";
        ASSERT_TRUE(t.engine().LoadSceneNow(index));
        t.Frame();
        ASSERT_NE(t.Find("PlayerTeam"), nullptr);
    }

    bool Active(const std::string& path) const {
        GameObject* object = t.Find(path);
        return object != nullptr && object->activeInHierarchy();
    }

    test::TestEngine t;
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
    EXPECT_GE(seconds, kShortestWin) << GetParam() << " won too quickly";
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
    EXPECT_FALSE(Active("Canvas/WinScreen")) << GetParam() << " won without a touch";
    EXPECT_TRUE(Active("Canvas/LooseScreen") || Active("Canvas/TowerLostScreen"))
        << GetParam() << ": the squad still stands after " << kIdleLossWithin << " s without input";
    std::printf("%s lost without input after %.1f s\n", GetParam().c_str(),
                static_cast<double>(frame) / kFramesPerSecond);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPlayTest, ::testing::ValuesIn(BattleLevels()), CaseName);
} // namespace
} // namespace rs
