#include "LevelFixture.h"
#include "flow/LevelCatalog.h"
#include "flow/NextLevel.h"
#include "platform/core/SceneManager.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace rs::test {
namespace {

class LevelCycleTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        ASSERT_NE(SaveSystem::instance(), nullptr);
    }
};

TEST_F(LevelCycleTest, EveryBattleLevelLoadsAndRuns) {
    const int count = SceneManager::sceneCountInBuildSettings();
    ASSERT_GE(count, 6) << "scene 0 and the five battle levels";
    EXPECT_EQ(t.engine().Scenes()[0].name, "MergeGrid");
    EXPECT_EQ(t.engine().Scenes()[1].name, "Level_01");
    ExpectNoErrors("scene 0");
    for (const auto& [index, name] : Levels()) {
        ASSERT_TRUE(LoadLevel(index, 0)) << name;
        EXPECT_NE(t.Find("BattleManager"), nullptr) << name;
        EXPECT_NE(t.Find("PlayerTeam"), nullptr) << name;
        EXPECT_NE(t.Find("Canvas"), nullptr) << name;
        t.Frame(300);
        EXPECT_EQ(t.engine().ActiveSceneIndex(), index) << name << " left its scene by itself";
        ExpectNoErrors(name);
    }
}

// A save names its level by build index: levels added by an update come after those shipped before,
// so that a saved lastLevelIndex keeps naming the same level.
TEST_F(LevelCycleTest, ShippedLevelsKeepTheirIndexesSoSavesPointAtTheSameLevel) {
    const char* shipped[] = {"MergeGrid",   "Level_01",  "Level_02",      "Level_03", "Level_04",
                             "Level_05",    "Level_06",  "Level_Hazards", "Level_07", "Level_08",
                             "Level_09",    "Level_10",  "Level_11",      "Level_12", "Boss_Desert",
                             "Boss_Meadow", "Boss_City", "Boss_Snow"};
    ASSERT_GE(t.engine().SceneCount(), static_cast<int>(std::size(shipped)));
    for (size_t i = 0; i < std::size(shipped); ++i)
        EXPECT_EQ(t.engine().Scenes()[i].name, shipped[i]) << "scene " << i;
}

// From the last level of the play order the next level is scene cycleFromSceneIndex (1), through scene 0.
TEST_F(LevelCycleTest, LastLevelCyclesBackToTheFirstBattleLevel) {
    const int last = t.engine().PlayOrder().back();
    ASSERT_TRUE(t.engine().LoadSceneNow(last));
    t.Frame();
    auto* next = t.Get<NextLevel>("Canvas");
    ASSERT_NE(next, nullptr);
    SaveData& data = SaveSystem::instance()->Data();
    data.lastLevelIndex = last;
    const int levelNumber = data.actualLevelNumber;
    next->GoToNextLevel();
    t.Frame();
    EXPECT_EQ(data.lastLevelIndex, 1);
    EXPECT_EQ(data.actualLevelNumber, levelNumber + 1);
    EXPECT_EQ(t.engine().ActiveSceneIndex(), 0);
}

// A boss ends each theme: it comes after the theme's last level, though its scene was appended to the
// build list. A save from before the bosses came (its lastLevelIndex naming any level shipped then)
// resumes at the same scene and goes on in the play order.
TEST_F(LevelCycleTest, ASaveFromBeforeTheBossesResumesAtItsSceneAndGoesOnInThePlayOrder) {
    // Each theme's boss follows the theme's last level in the order.
    std::map<std::string, int> lastOfTheme;
    std::map<std::string, int> bossAt;
    const auto levels = Levels();
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelCatalog::Level level = LevelCatalog::Describe(levels[i].first);
        (level.boss ? bossAt : lastOfTheme)[level.theme] = static_cast<int>(i);
    }
    for (const char* theme : {"meadow", "desert", "city", "snow"}) {
        ASSERT_TRUE(bossAt.count(theme)) << "no boss ends the " << theme;
        EXPECT_EQ(bossAt[theme], lastOfTheme[theme] + 1) << "the " << theme << "'s boss";
    }

    struct Case {
        const char* saved; // the scene the old save's lastLevelIndex named
        const char* next;  // the level after it now
    };
    const Case cases[] = {
        {"Level_01", "Level_02"},      {"Level_03", "Boss_Meadow"},   {"Level_04", "Level_05"},
        {"Level_06", "Level_Hazards"}, {"Level_Hazards", "Level_07"}, {"Level_10", "Boss_City"},
        {"Level_11", "Boss_Snow"},     {"Level_12", "Boss_Desert"},   {"Boss_Desert", "Level_01"},
    };
    const char* shipped[] = {"Level_01", "Level_02",      "Level_03", "Level_04",   "Level_05",
                             "Level_06", "Level_Hazards", "Level_07", "Level_08",   "Level_09",
                             "Level_10", "Level_11",      "Level_12", "Boss_Desert"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The build index the save held before the update.
        const int saved =
            static_cast<int>(std::find_if(std::begin(shipped), std::end(shipped),
                                          [&](const char* s) { return std::string(s) == c.saved; }) -
                             std::begin(shipped)) +
            1;
        ASSERT_TRUE(t.engine().LoadSceneNow(0));
        SaveData& data = SaveSystem::instance()->Data();
        data.lastLevelIndex = saved;
        data.actualLevelNumber = 30;
        t.Frame();
        t.Get<NextLevel>("Canvas")->StartPlay();
        t.Frame();
        ASSERT_EQ(t.engine().Scenes()[static_cast<size_t>(t.engine().ActiveSceneIndex())].name, c.saved);
        t.Get<NextLevel>("Canvas")->GoToNextLevel();
        t.Frame();
        EXPECT_EQ(t.engine().Scenes()[static_cast<size_t>(data.lastLevelIndex)].name, c.next);
        EXPECT_EQ(data.actualLevelNumber, 31);
    }
}

// A tap on the play button of scene 0 starts the saved level.
TEST_F(LevelCycleTest, PlayButtonLoadsTheSavedLevel) {
    SaveSystem::instance()->Data().lastLevelIndex = 3;
    ASSERT_TRUE(t.engine().LoadSceneNow(0)); // NextLevel takes the saved index before its first frame
    t.Frame();
    ASSERT_NE(t.Find("Canvas/PlayButton"), nullptr);
    // The button: bottom centre of the 720 × 1280 screen, 70 to 210 pixels up.
    t.TouchDown({360.0f, 140.0f});
    t.Frame();
    t.TouchUp({360.0f, 140.0f});
    t.Frame(2);
    EXPECT_EQ(t.engine().ActiveSceneIndex(), 3);
    EXPECT_TRUE(t.Logged("Level_Start"));
}

} // namespace
} // namespace rs::test
