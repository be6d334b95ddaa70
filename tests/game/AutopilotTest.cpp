// The autopilot playing the real game from a new save, and its handling of the end-of-level screens.

#include "game/Autopilot.h"

#include "TestEngine.h"
#include "game/GameModules.h"
#include "platform/Files.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

using View = Autopilot::View;

int64_t Number(const std::string& label) {
    std::string digits;
    for (char c : label) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

TEST(AutopilotEndToEnd, WinsTwoLevelsFromANewSaveAndTheSaveFollows) {
    test::TestEngine t;
    RegisterAllTypes();
    InstallSystems(t.engine());
    const int level1 = t.engine().SceneIndex("Level_01");
    const int level2 = t.engine().SceneIndex("Level_02");
    ASSERT_EQ(level1, 1) << "the build list must start the battles with Level_01";
    ASSERT_EQ(level2, 2) << "Level_02 is not the second battle of the build list";

    CommandLine options;
    options.headless = true;
    options.frames = 9000; // 150 s of game time; the run takes about 80
    Autopilot::Options autopilotOptions;
    autopilotOptions.stopAfterWins = 2;
    Autopilot autopilot(autopilotOptions);
    ASSERT_EQ(HeadlessRunner::Run(t.engine(), options, autopilot.Hook()), 0);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
    ASSERT_TRUE(autopilot.Done()) << autopilot.Summary();

    // The screens passed, in order.
    const auto& visits = autopilot.Visits();
    const std::vector<std::pair<View, std::string>> expected = {
        {View::MergeGrid, "MergeGrid"}, {View::Battle, "Level_01"}, {View::Win, "Level_01"},
        {View::MergeGrid, "MergeGrid"}, {View::Battle, "Level_02"}, {View::Win, "Level_02"},
        {View::MergeGrid, "MergeGrid"}};
    ASSERT_EQ(visits.size(), expected.size()) << autopilot.Summary();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(visits[i].view, expected[i].first) << "screen " << i;
        EXPECT_EQ(visits[i].level, expected[i].second) << "screen " << i;
    }
    ASSERT_EQ(autopilot.LevelsWon(), 2);
    EXPECT_EQ(autopilot.LevelsLost(), 0);

    // Back on the merge grid the wallet holds the level's earnings and the squad bonus.
    const int64_t startCash = Number(visits[0].cash);
    const int64_t earned = Number(visits[2].levelCash);
    const int64_t bonus = Number(visits[2].bonus);
    EXPECT_EQ(startCash, 400);
    EXPECT_GT(earned, 0);
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(Number(visits[3].cash), startCash + earned + bonus);
    // The wallet then paid for a unit, which merged with the first one.
    EXPECT_GE(autopilot.Purchases(), 1);
    EXPECT_GE(autopilot.Merges(), 1);
    EXPECT_TRUE(t.Logged("autopilot: buying a unit for 500"));
    EXPECT_TRUE(t.Logged("autopilot: merging two Unit_1"));

    // The level events, with the level's scene index and the state word.
    const auto events = Autopilot::ReadSentEvents();
    const std::vector<std::tuple<std::string, int64_t, std::string>> sent = {{"Level_Start", level1, "Start"},
                                                                             {"Level_End", level1, "Win"},
                                                                             {"Level_Start", level2, "Start"},
                                                                             {"Level_End", level2, "Win"}};
    ASSERT_EQ(events.size(), sent.size()) << autopilot.Summary();
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(events[i].name, std::get<0>(sent[i])) << "event " << i;
        EXPECT_EQ(events[i].number, std::get<1>(sent[i])) << "event " << i;
        EXPECT_EQ(events[i].state, std::get<2>(sent[i])) << "event " << i;
    }

    // Losing the focus writes the advanced record.
    t.engine().SetFocus(false);
    ASSERT_NE(SaveSystem::instance(), nullptr);
    std::string error;
    const auto bytes = Files::ReadAll(SaveSystem::instance()->savePath, error);
    ASSERT_TRUE(bytes) << error;
    const auto saved = SaveCodec::Decode(*bytes);
    ASSERT_TRUE(saved.ok()) << saved.error;
    const int next = level2 + 1 < t.engine().SceneCount() ? level2 + 1 : 1;
    EXPECT_EQ(saved.data.lastLevelIndex, next);
    EXPECT_EQ(saved.data.actualLevelNumber, 3);
    EXPECT_EQ(saved.data.membersBought, autopilot.Purchases());
    EXPECT_EQ(saved.data.cash, Number(autopilot.CashShown()));
    // One bought unit merged with the starting one: a single level-2 unit on the grid.
    const auto& grid = saved.data.gridObjs;
    EXPECT_EQ(std::count(grid.begin(), grid.end(), 2), 1);
    EXPECT_EQ(std::count_if(grid.begin(), grid.end(), [](int32_t v) { return v > 0; }), 1);
}

// --- the end-of-level screens ------------------------------------------------------------------

std::string Control(const std::string& name, bool active, float y) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [
        {"type": "RectTransform", "anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "sizeDelta": [300, 100]},
        {"type": "Image"},
        {"type": "Button", "onClick": [
            {"object": "Pressed/)" +
           name + R"(", "component": "GameObject", "operation": "SetActive", "argument": true}]}]})";
}

// A screen that stays up whatever is pressed; each control shows its marker under "Pressed".
std::string ScreenScene(const std::string& screen,
                        const std::vector<std::pair<std::string, bool>>& controls) {
    std::string children;
    std::string markers;
    float y = 200.0f;
    for (const auto& [name, active] : controls) {
        children += (children.empty() ? "" : ",") + Control(name, active, y);
        markers +=
            std::string(markers.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "active": false})";
        y -= 200.0f;
    }
    return R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"},
                                          {"type": "CanvasScaler", "referenceResolution": [720, 1280]}],
         "children": [{"name": ")" +
           screen + R"(", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
            "children": [)" +
           children + R"(]}]},
        {"name": "Pressed", "children": [)" +
           markers + R"(]}]})";
}

TEST(AutopilotScreens, PressesWhatAPlayerWould) {
    struct Case {
        const char* what;
        std::string scene;
        int frames;
        std::vector<std::string> pressed;
        std::vector<std::string> notPressed;
        std::vector<std::string> logged; // in this order
    };
    const std::vector<Case> cases = {
        {"defeat with continue offered",
         ScreenScene("LooseScreen", {{"Continue", true}, {"Restart", true}}),
         100,
         {"Continue"},
         {"Restart"},
         {"autopilot: continue (1 of 2)"}},
        {"defeat after the revive countdown",
         ScreenScene("LooseScreen", {{"Continue", false}, {"Restart", true}}),
         100,
         {"Restart"},
         {"Continue"},
         {"autopilot: restart"}},
        {"defeat that keeps coming back",
         ScreenScene("LooseScreen", {{"Continue", true}, {"Restart", true}}),
         420,
         {"Continue", "Restart"},
         {},
         {"continue (1 of 2)", "continue (2 of 2)", "autopilot: restart"}},
        {"lost tower",
         ScreenScene("TowerLostScreen", {{"Continue", true}, {"Restart", true}}),
         100,
         {"Continue"},
         {"Restart"},
         {}},
        {"win screen that stays",
         ScreenScene("WinScreen", {{"Reward", true}, {"Next", true}}),
         360,
         {"Reward", "Next"},
         {},
         {}},
        {"win screen, reward only", ScreenScene("WinScreen", {{"Reward", true}}), 260, {"Reward"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEngine t;
        RegisterAllTypes();
        InstallSystems(t.engine());
        ASSERT_TRUE(t.LoadScene(c.scene));
        Autopilot autopilot;
        for (int frame = 0; frame < c.frames; ++frame) {
            autopilot.OnFrame(t.engine(), frame);
            t.Frame();
        }
        for (const std::string& name : c.pressed) {
            EXPECT_TRUE(test::FindAnywhere(t.world(), "Pressed/" + name)->activeSelf())
                << name << " not pressed";
        }
        for (const std::string& name : c.notPressed) {
            EXPECT_FALSE(test::FindAnywhere(t.world(), "Pressed/" + name)->activeSelf())
                << name << " pressed";
        }
        size_t from = 0;
        for (const std::string& line : c.logged) {
            const auto& lines = t.LogLines();
            const auto it =
                std::find_if(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                             [&](const auto& l) { return l.second.find(line) != std::string::npos; });
            ASSERT_NE(it, lines.end()) << "no \"" << line << "\" after line " << from;
            from = static_cast<size_t>(it - lines.begin()) + 1;
        }
        EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
    }
}

} // namespace
} // namespace rs
