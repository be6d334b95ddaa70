// The autopilot playing the real game from a new save, and its handling of the end-of-level screens.

#include "game/Autopilot.h"

#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/EnemyController.h"
#include "game/GameModules.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/os/Files.h"
#include "platform/ui/Slider.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"
#include "team/BaseCharacter.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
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

// The first five levels of the play order in one run, as a new player would play them (the
// meadow's boss among them, though its scene comes late in the build list): each is won (after at
// most the revives the defeat screen offers), the wallet and the grid follow, and so does the save.
TEST(AutopilotEndToEnd, WinsEveryLevelFromANewSaveAndTheSaveFollows) {
    test::TestEngine t;
    RegisterAllTypes();
    InstallSystems(t.engine());
    const std::vector<std::string> levels = {"Level_01", "Level_02", "Level_03", "Boss_Meadow", "Level_04"};
    const std::vector<int>& order = t.engine().PlayOrder();
    ASSERT_GE(order.size(), levels.size());
    for (size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(order[i], t.engine().SceneIndex(levels[i]))
            << levels[i] << " is not level " << i + 1 << " of the play order";
    }

    CommandLine options;
    options.headless = true;
    options.frames = 60 * 600; // 600 s of game time, far more than the run needs
    Autopilot::Options autopilotOptions;
    autopilotOptions.stopAfterWins = static_cast<int>(levels.size());
    Autopilot autopilot(autopilotOptions);
    ASSERT_EQ(HeadlessRunner::Run(t.engine(), options, autopilot.Hook()), 0);
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
    ASSERT_TRUE(autopilot.Done()) << autopilot.Summary();

    // The screens passed, in order: each level from the merge grid to its win screen (a defeat on the
    // way is continued), and the merge grid at the end.
    std::vector<std::pair<View, std::string>> passed;
    for (const Autopilot::Visit& visit : autopilot.Visits()) {
        // A continue after a defeat is the same battle again.
        if (visit.view != View::Defeat &&
            (passed.empty() || passed.back() != std::pair(visit.view, visit.level))) {
            passed.emplace_back(visit.view, visit.level);
        }
    }
    std::vector<std::pair<View, std::string>> expected;
    for (const std::string& level : levels) {
        expected.insert(expected.end(),
                        {{View::MergeGrid, "MergeGrid"}, {View::Battle, level}, {View::Win, level}});
    }
    expected.emplace_back(View::MergeGrid, "MergeGrid");
    EXPECT_EQ(passed, expected) << autopilot.Summary();
    ASSERT_EQ(autopilot.LevelsWon(), static_cast<int>(levels.size())) << autopilot.Summary();
    // Only the boss may take the squad down on the way (the autopilot continues, as a player may).
    for (const Autopilot::LevelResult& result : autopilot.Results()) {
        EXPECT_TRUE(result.won || result.level == "Boss_Meadow") << result.level << " lost\n"
                                                                 << autopilot.Summary();
    }
    // Each level's game seconds in the summary: a real battle's length (a squad grown on the grid wins
    // sooner than the level tests' new save, and no level takes longer than they allow).
    for (const Autopilot::LevelResult& result : autopilot.Results()) {
        EXPECT_GE(result.seconds, 20.0) << result.level;
        EXPECT_LE(result.seconds, 90.0) << result.level;
    }
    EXPECT_NE(autopilot.Summary().find("\n  Level_03 won after "), std::string::npos) << autopilot.Summary();

    // Back on the merge grid the wallet holds the first level's earnings and the squad bonus.
    const auto& visits = autopilot.Visits();
    ASSERT_GE(visits.size(), 4u);
    ASSERT_EQ(visits[2].view, View::Win) << autopilot.Summary();
    const int64_t startCash = Number(visits[0].cash);
    const int64_t earned = Number(visits[2].levelCash);
    const int64_t bonus = Number(visits[2].bonus);
    EXPECT_EQ(startCash, 400);
    EXPECT_GT(earned, 0);
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(Number(visits[3].cash), startCash + earned + bonus);
    // The wallet then paid for units, which merged.
    EXPECT_GE(autopilot.Purchases(), 1);
    EXPECT_GE(autopilot.Merges(), 1);
    EXPECT_TRUE(t.Logged("autopilot: buying a unit for 500"));
    EXPECT_TRUE(t.Logged("autopilot: merging two Unit_1"));

    // The level events, with the level's place in the play order and the state word: a start and a
    // win per level (a defeat on the way adds its "Lose"), however the level is won (a boss falls).
    std::vector<std::tuple<std::string, int64_t, std::string>> sent;
    for (const auto& e : Autopilot::ReadSentEvents()) {
        if (e.state != "Lose") {
            sent.emplace_back(e.name, e.number.value_or(-1), e.state);
        }
    }
    std::vector<std::tuple<std::string, int64_t, std::string>> wanted;
    for (size_t i = 0; i < levels.size(); ++i) {
        const int64_t index = static_cast<int64_t>(i) + 1;
        wanted.emplace_back("Level_Start", index, "Start");
        wanted.emplace_back("Level_End", index, "Win");
    }
    EXPECT_EQ(sent, wanted) << autopilot.Summary();

    // Losing the focus writes the advanced record.
    t.engine().SetFocus(false);
    ASSERT_NE(SaveSystem::instance(), nullptr);
    std::string error;
    const auto bytes = Files::ReadAll(SaveSystem::instance()->savePath, error);
    ASSERT_TRUE(bytes) << error;
    const auto saved = SaveCodec::Decode(*bytes);
    ASSERT_TRUE(saved.ok()) << saved.error;
    const int last = static_cast<int>(levels.size());
    EXPECT_EQ(saved.data.lastLevelIndex, order[levels.size()]);
    EXPECT_EQ(saved.data.actualLevelNumber, last + 1);
    EXPECT_EQ(saved.data.membersBought, autopilot.Purchases());
    EXPECT_EQ(saved.data.cash, Number(autopilot.CashShown()));
    // Merging keeps the worth of the grid: the starting unit and every bought one, counted in level-1
    // units (a level-L unit is worth 2^(L-1)).
    int64_t worth = 0;
    for (int32_t level : saved.data.gridObjs) {
        worth += level > 0 ? int64_t{1} << (level - 1) : 0;
    }
    EXPECT_EQ(worth, 1 + autopilot.Purchases());
}

// A run through every battle level of the cycle from a new save, headless on the silent output: every
// level is won in order with what the levels pay, and every sound in
// assets/sounds/ and every music loop in assets/music/ is heard at least once, and the summary names each
// clip with its count. So that the run also meets a defeat (its jingle and the revive countdown's tick), the
// squad is struck down once, a few seconds into the first battle; the autopilot continues and plays on.
TEST(AutopilotEndToEnd, PlaysEverySoundOnARunThroughEveryLevel) {
    test::TestEngine t;
    RegisterAllTypes();
    InstallSystems(t.engine());
    ASSERT_TRUE(AudioSystem::Get().IsNull());
    CommandLine options;
    options.headless = true;
    const int levels = t.engine().SceneCount() - 1;
    options.frames = 60 * 150 * levels; // far more than the run needs
    Autopilot::Options autopilotOptions;
    autopilotOptions.stopAfterWins = levels;
    Autopilot autopilot(autopilotOptions);
    int battleFrames = 0;
    bool struck = false;
    auto hook = [&](Engine& engine, int64_t frame) {
        autopilot.OnFrame(engine, frame);
        if (struck || autopilot.CurrentView() != View::Battle || ++battleFrames < 5 * 60) {
            return;
        }
        if (TeamManager* squad = TeamManager::instance()) {
            // A copy: each death takes the member off the roster.
            const std::vector<Ref<Transform>> members = squad->TeamMemberTransforms();
            for (const Ref<Transform>& member : members) {
                if (auto* fighter = member ? member->gameObject().GetComponent<BaseCharacter>() : nullptr) {
                    fighter->Damage(1000000);
                }
            }
            struck = true;
        }
    };
    ASSERT_EQ(HeadlessRunner::Run(t.engine(), options, hook), 0);
    ASSERT_TRUE(struck);
    ASSERT_TRUE(autopilot.Done()) << autopilot.Summary();
    EXPECT_TRUE(std::any_of(autopilot.Visits().begin(), autopilot.Visits().end(),
                            [](const Autopilot::Visit& v) { return v.view == View::Defeat; }))
        << autopilot.Summary();

    const auto sounds = autopilot.SoundsPlayed();
    int clips = 0;
    std::vector<std::string> files;
    for (const char* folder : {"sounds", "music"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(RS_ASSETS_DIR) + "/" + folder)) {
            files.push_back(std::string(folder) + "/" + entry.path().filename().string());
        }
    }
    for (const std::string& clip : files) {
        ++clips;
        auto found = sounds.find(clip);
        EXPECT_TRUE(found != sounds.end() && found->second.played > 0) << clip << " never played";
    }
    EXPECT_GE(clips, 22);
    // Tidying the grid swapped two units at least once (the swap sound above).
    EXPECT_GE(autopilot.Swaps(), 1) << autopilot.Summary();
    const std::string summary = autopilot.Summary();
    EXPECT_NE(summary.find(" sound(s) played, "), std::string::npos) << summary;
    EXPECT_NE(summary.find("  music/theme.ogg "), std::string::npos) << summary;
    // A battle's guns are held to their voice limit rather than all sounding at once.
    ASSERT_TRUE(sounds.count("sounds/shot.wav"));
    EXPECT_GT(sounds.at("sounds/shot.wav").dropped, 0) << summary;
}

// Once the finish is open the autopilot runs into it, as a player would, past a static bot that it
// could shoot at for ever (here one that no damage brings down: Level_04's sentry made immortal).
TEST(AutopilotBattle, RunsIntoTheOpenFinishPastAStaticBot) {
    test::TestEngine t;
    ASSERT_TRUE(test::StartWholeGame(t));
    ASSERT_TRUE(t.engine().LoadSceneNow(t.engine().SceneIndex("Level_04")));
    t.Frame(5);
    int statics = 0;
    for (GameObject* bot : t.world().FindGameObjectsWithTag("Bot")) {
        auto* controller = bot->GetComponent<EnemyController>();
        if (controller == nullptr || !bot->activeInHierarchy()) {
            continue;
        }
        if (controller->isStatic) {
            ++statics;
            Slider* bar =
                test::FindAnywhere(t.world(), bot->Path() + "/Healthbar/Slider")->GetComponent<Slider>();
            bar->SetMaxValue(1e9f);
            bar->SetValue(1e9f);
        } else {
            controller->Damage(100000);
        }
    }
    ASSERT_GE(statics, 1);
    t.Frame();
    ASSERT_NE(t.Find("Finish"), nullptr);
    ASSERT_TRUE(t.Find("Finish")->activeInHierarchy()) << "no mobile bot left";
    Autopilot autopilot;
    for (int frame = 0; frame < 60 * 60 && autopilot.CurrentView() != View::Win; ++frame) {
        autopilot.OnFrame(t.engine(), frame);
        t.Frame();
    }
    EXPECT_EQ(autopilot.CurrentView(), View::Win) << autopilot.Summary();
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
