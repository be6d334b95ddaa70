// The grid as a home: the level strip, the settings panel with its stored choices, and resetting the
// progress behind its confirmation. On the real grid scene and build list.

#include "LevelFixture.h"
#include "flow/GameSettings.h"
#include "flow/LevelCatalog.h"
#include "flow/LevelStrip.h"
#include "flow/SettingsPanel.h"
#include "flow/SoundSettings.h"
#include "merge/MergeSystem.h"
#include "platform/core/Settings.h"
#include "platform/os/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

#include <fstream>
#include <sstream>

namespace rs::test {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HomeScreenTest : public LevelFixture {
protected:
    void Press(const std::string& path) {
        GameObject* object = FindAnywhere(t.world(), path);
        ASSERT_NE(object, nullptr) << path;
        object->GetComponent<Button>()->onClick.Invoke();
        t.Frame();
    }
    std::string Text(const std::string& path) {
        const UiText* text = t.Get<UiText>(path);
        return text ? text->text : "<no text at " + path + ">";
    }
    bool Shown(const std::string& path) {
        const GameObject* object = FindAnywhere(t.world(), path);
        return object && object->activeInHierarchy();
    }
    SaveData& Record() { return SaveSystem::instance()->Data(); }
    static constexpr const char* kPanel = "Canvas/Settings/Window/Panel/";
};

TEST(LevelStripCycle, FiveLevelsAroundTheCurrentOneFollowThePlayOrder) {
    const std::vector<int> built = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // Scenes 14 and 15 appended to the build list but played after scenes 3 and 13.
    const std::vector<int> played = {1, 2, 3, 14, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};
    struct Case {
        const std::vector<int>* order;
        int number, scene, cycleFrom;
        int scenes[5];
    };
    const Case cases[] = {
        {&built, 1, 1, 1, {12, 13, 1, 2, 3}},    // a new game: the two before are hidden (numbers below 1)
        {&built, 7, 7, 1, {5, 6, 7, 8, 9}},      // the middle of the first pass
        {&built, 13, 13, 1, {11, 12, 13, 1, 2}}, // the last level: the cycle starts again after it
        {&built, 15, 2, 1, {13, 1, 2, 3, 4}},    // gone round once: before the first level comes the last
        {&built, 20, 4, 3, {13, 3, 4, 5, 6}},    // a cycle from scene 3
        {&built, 14, 3, 3, {12, 13, 3, 4, 5}},   // ... just after going round it
        {&played, 3, 3, 1, {1, 2, 3, 14, 4}},    // an appended scene met where the order puts it
        {&played, 5, 4, 1, {3, 14, 4, 5, 6}},
        {&played, 14, 13, 1, {11, 12, 13, 15, 1}},
        {&played, 16, 1, 1, {13, 15, 1, 2, 3}},
        {&played, 4, 40, 1, {13, 15, 40, 1, 2}}, // a scene outside the order goes on to the cycle's start
    };
    for (const Case& c : cases) {
        const auto entries = LevelStrip::Around(c.number, c.scene, *c.order, c.cycleFrom);
        ASSERT_EQ(entries.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(entries[i].number, c.number - 2 + i);
            EXPECT_EQ(entries[i].state, i < 2 ? -1 : i == 2 ? 0 : 1);
            EXPECT_EQ(entries[i].sceneIndex, c.scenes[i]) << "level " << c.number << ", slot " << i;
        }
    }
}

TEST_F(HomeScreenTest, TheLevelStripShowsWhereThePlayerStandsWithEveryLevelsTheme) {
    // A new game: the current level and the next two, the theme's colour and prop on each.
    EXPECT_FALSE(Shown("Canvas/LevelStrip/Slot1"));
    EXPECT_FALSE(Shown("Canvas/LevelStrip/Slot2"));
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot3/Number"), "1");
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot3/Caption"), "NOW");
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot4/Caption"), "NEXT");
    EXPECT_TRUE(Shown("Canvas/LevelStrip/Slot3/Props/meadow"));
    EXPECT_FALSE(Shown("Canvas/LevelStrip/Slot3/Props/snow"));

    Record().actualLevelNumber = 5;
    Record().lastLevelIndex = 5;
    LevelStrip* strip = t.Get<LevelStrip>("Canvas/LevelStrip");
    strip->Refresh();
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot1/Number"), "3");
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot1/Caption"), "DONE");
    EXPECT_TRUE(Shown("Canvas/LevelStrip/Slot1/Done"));
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot5/Number"), "7");

    // Every battle level has a theme the strip knows; a boss level is marked as one.
    for (const auto& [index, name] : Levels()) {
        const LevelCatalog::Level level = LevelCatalog::Describe(index);
        EXPECT_NE(std::find(strip->themeNames.begin(), strip->themeNames.end(), level.theme),
                  strip->themeNames.end())
            << name << ": theme \"" << level.theme << "\"";
        ASSERT_NE(t.Find("Canvas/LevelStrip/Slot3/Props/" + level.theme), nullptr) << name;
    }
}

TEST_F(HomeScreenTest, SettingsChosenOnTheGridAreStoredAndReadBack) {
    // Opening the panel writes nothing: no default is stored for the player.
    Press("Canvas/Gear");
    ASSERT_TRUE(Shown("Canvas/Settings/Window"));
    EXPECT_FALSE(Files::Exists(Settings::FilePath()));
    EXPECT_FALSE(Shown("Canvas/PlayButton")); // the grid's controls give way to the panel
    EXPECT_TRUE(t.Get<MergeSystem>("MergeSystem")->InputBlocked());
    EXPECT_EQ(Text(std::string(kPanel) + "Vibration/Label"), "VIBRATION: ON");
    EXPECT_EQ(Text(std::string(kPanel) + "Palette/Label"), "COLOUR-BLIND COLOURS: OFF");

    for (const char* button : {"Sound", "Music", "Vibration", "Palette"})
        Press(std::string(kPanel) + button);
    FindAnywhere(t.world(), std::string(kPanel) + "Volume")->GetComponent<Slider>()->SetValue(0.25f);
    EXPECT_EQ(Text(std::string(kPanel) + "VolumeValue"), "25%");
    Press(std::string(kPanel) + "Close");
    EXPECT_TRUE(Shown("Canvas/PlayButton"));
    EXPECT_FALSE(t.Get<MergeSystem>("MergeSystem")->InputBlocked());

    // Read back from the file as the next start does.
    Settings::Load(Files::DataPath());
    EXPECT_FALSE(SoundSettings::SoundOn());
    EXPECT_FALSE(SoundSettings::MusicOn());
    EXPECT_EQ(SoundSettings::Volume(), 25);
    EXPECT_FALSE(GameSettings::VibrationOn());
    EXPECT_TRUE(GameSettings::ColourBlindPalette());
    Press("Canvas/Gear");
    EXPECT_EQ(Text(std::string(kPanel) + "Sound/Label"), "SOUND: OFF");
    EXPECT_EQ(Text(std::string(kPanel) + "Music/Label"), "MUSIC: OFF");
    EXPECT_EQ(Text(std::string(kPanel) + "Vibration/Label"), "VIBRATION: OFF");
    EXPECT_EQ(Text(std::string(kPanel) + "Palette/Label"), "COLOUR-BLIND COLOURS: ON");
    EXPECT_FLOAT_EQ(FindAnywhere(t.world(), std::string(kPanel) + "Volume")->GetComponent<Slider>()->value(),
                    0.25f);
    // The player's other keys in the file are kept as they are.
    const std::string before = ReadWhole(Settings::FilePath());
    EXPECT_NE(before.find("\"SoundOn\""), std::string::npos);
    Press(std::string(kPanel) + "Close");
    EXPECT_EQ(ReadWhole(Settings::FilePath()), before);
}

TEST_F(HomeScreenTest, ResetProgressAsksWhatIsLostAndOnlyTheYesResets) {
    SoundSettings::SetVolume(30);
    CashManager::instance()->AddCash(1850); // 2250
    Record().gridObjs = {1, 2, 0, 0, 3, 0, 0, 0, 4};
    Record().actualLevelNumber = 9;
    Record().lastLevelIndex = 9;
    Record().membersBought = 6;
    Press("Canvas/Gear");
    SettingsPanel* panel = t.Get<SettingsPanel>("Canvas/Settings");
    panel->ConfirmReset(); // no confirmation asked: nothing happens
    EXPECT_EQ(Record().actualLevelNumber, 9);

    Press(std::string(kPanel) + "Reset");
    ASSERT_TRUE(Shown("Canvas/Settings/Window/ResetConfirm"));
    EXPECT_FALSE(Shown("Canvas/Settings/Window/Panel"));
    EXPECT_EQ(Text("Canvas/Settings/Window/ResetConfirm/Box/Warning"),
              "You lose your 2250 cash, 4 units on the grid and level 9. You start again at level 1. "
              "This cannot be undone.");
    Press("Canvas/Settings/Window/ResetConfirm/Box/No");
    EXPECT_FALSE(Shown("Canvas/Settings/Window/ResetConfirm"));
    EXPECT_EQ(Record().actualLevelNumber, 9);
    EXPECT_EQ(CashManager::instance()->Cash(), 2250);

    Press(std::string(kPanel) + "Reset");
    Press("Canvas/Settings/Window/ResetConfirm/Box/Yes");
    t.Frame(2);
    EXPECT_EQ(Record(), SaveData{});
    EXPECT_EQ(CashManager::instance()->Cash(), SaveData{}.cash);
    EXPECT_EQ(SoundSettings::Volume(), 30);        // settings are not progress
    EXPECT_FALSE(Shown("Canvas/Settings/Window")); // the grid was built again, from the new record
    EXPECT_EQ(Text("Canvas/LevelStrip/Slot3/Number"), "1");
    SaveSystem::instance()->WaitForSaves();
    SaveSystem::instance()->LoadGame();
    EXPECT_EQ(Record(), SaveData{});
}

} // namespace
} // namespace rs::test
