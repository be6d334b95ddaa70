#include "LevelFixture.h"
#include "flow/NextLevel.h"
#include "platform/core/SceneManager.h"
#include "progress/SaveSystem.h"

#include <gtest/gtest.h>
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
    const char* shipped[] = {"MergeGrid", "Level_01", "Level_02",      "Level_03", "Level_04",
                             "Level_05",  "Level_06", "Level_Hazards", "Level_07", "Level_08",
                             "Level_09",  "Level_10", "Level_11",      "Level_12", "Boss_Desert"};
    ASSERT_GE(t.engine().SceneCount(), static_cast<int>(std::size(shipped)));
    for (size_t i = 0; i < std::size(shipped); ++i)
        EXPECT_EQ(t.engine().Scenes()[i].name, shipped[i]) << "scene " << i;
}

// From the last battle level the next level is scene cycleFromSceneIndex (1), through scene 0.
TEST_F(LevelCycleTest, LastLevelCyclesBackToTheFirstBattleLevel) {
    const int last = SceneManager::sceneCountInBuildSettings() - 1;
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
