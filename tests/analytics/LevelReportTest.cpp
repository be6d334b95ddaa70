/*
 * Checks which entries a start or end report holds and in what order, how the loop number and
 * progress ratio are computed, and how the report reads in the log. The tests of pure contents run
 * without an engine, while those that look at logged errors or log lines use the fixture.
 */
#include "analytics/LevelReport.h"

#include "AnalyticsFixture.h"

#include <cmath>
#include <limits>

namespace rs {
namespace {

using Entries = std::vector<LevelReport::Entry>;
using LevelReportTest = test::AnalyticsFixture;

// The level index is zero-based and the reported number one-based, so index 2 gives 3 and
// "3_level". The loop is 13 / 6 + 1 = 3 in whole numbers, and level_diff repeats the level count
// as a string.
TEST(LevelReportContents, StartReportHoldsTheEightKeysInOrder) {
    const LevelReport report =
        LevelReport::Start({.lastLevelIndex = 2, .actualLevelNumber = 13, .sceneCount = 6});
    EXPECT_FALSE(report.IsEnd());
    EXPECT_EQ(report.Entries(), (Entries{{"level_number", 3},
                                         {"level_name", std::string("3_level")},
                                         {"level_count", 13},
                                         {"level_diff", std::string("13")},
                                         {"level_loop", 3},
                                         {"level_random", 0},
                                         {"level_type", std::string("normal")},
                                         {"game_mode", std::string("classic")}}));
}

TEST(LevelReportContents, EndReportAddsResultTimeProgressAndRevives) {
    const LevelReport report = LevelReport::End(
        {.lastLevelIndex = 1, .actualLevelNumber = 1, .sceneCount = 6}, {.result = LevelReport::ResultWin,
                                                                         .timeSinceLevelLoad = 41.97,
                                                                         .progress = 100.0f,
                                                                         .reviveClickCount = 2});
    EXPECT_TRUE(report.IsEnd());
    ASSERT_EQ(report.Entries().size(), 12u);
    // The first eight entries are the ones a start report has too, so the end-only entries begin
    // at offset 8. The time is cut to whole seconds, not rounded: 41.97 becomes 41.
    const Entries tail(report.Entries().begin() + 8, report.Entries().end());
    EXPECT_EQ(tail,
              (Entries{{"result", std::string("win")}, {"time", 41}, {"progress", 100.0f}, {"continue", 2}}));
    EXPECT_EQ(*report.Find("level_loop"), LevelReport::Value(1));
    EXPECT_EQ(report.Find("missing"), nullptr);
}

// The loop is the whole-number quotient plus one: 5 / 6 gives 1, 6 / 6 gives 2 and 12 / 6 gives 3.
// For -7 that sum would be 0, but the result must not drop below 1.
TEST(LevelReportContents, LevelLoopCountsWholeCyclesOfTheBuild) {
    const struct {
        int32_t actualLevelNumber;
        int32_t sceneCount;
        int32_t loop;
    } cases[] = {{1, 6, 1}, {5, 6, 1}, {6, 6, 2}, {11, 6, 2}, {12, 6, 3}, {13, 6, 3}, {-7, 6, 1}, {1, 1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(LevelReport::LevelLoop(c.actualLevelNumber, c.sceneCount), c.loop)
            << c.actualLevelNumber << " / " << c.sceneCount;
    }
}

TEST(LevelReportContents, ProgressRatioIsInfiniteWithNoBotLeft) {
    // 1.5 shows that the two counts are divided as floats. Zero over zero is not a number rather
    // than infinite.
    EXPECT_EQ(LevelReport::ProgressRatio(6, 4), 1.5f);
    EXPECT_TRUE(std::isinf(LevelReport::ProgressRatio(6, 0)));
    EXPECT_TRUE(std::isnan(LevelReport::ProgressRatio(0, 0)));
}

TEST_F(LevelReportTest, AnEmptySceneListIsLoggedAndGivesLoopOne) {
    // With no scenes there is nothing to divide by, so the result falls back to 1 and one error
    // naming the key is logged.
    EXPECT_EQ(LevelReport::LevelLoop(5, 0), 1);
    ASSERT_EQ(engine.Errors().size(), 1u);
    EXPECT_NE(engine.Errors()[0].find("level_loop"), std::string::npos);
}

TEST_F(LevelReportTest, TheReportGoesToTheLogInDevelopmentBuildsOnly) {
    const LevelReport report =
        LevelReport::End({.lastLevelIndex = 3, .actualLevelNumber = 8, .sceneCount = 6},
                         {.result = LevelReport::ResultLeave,
                          .timeSinceLevelLoad = 7.5,
                          .progress = LevelReport::ProgressRatio(5, 0),
                          .reviveClickCount = 0});
    rs::Log::SetDevelopmentBuild(false);
    report.WriteToLog();
    EXPECT_TRUE(engine.LogLines().empty());

    rs::Log::SetDevelopmentBuild(true);
    report.WriteToLog();
    ASSERT_EQ(engine.LogLines().size(), 1u);
    // 5 bots over 0 gives the infinite progress, printed as a word. 7.5 seconds is cut to 7, and 8
    // / 6 + 1 gives loop 2.
    EXPECT_EQ(engine.LogLines()[0].second,
              "<color=yellow><b>Level report</b></color> (end): level_number=4, level_name=\"4_level\", "
              "level_count=8, level_diff=\"8\", level_loop=2, level_random=0, level_type=\"normal\", "
              "game_mode=\"classic\", result=\"leave\", time=7, progress=Infinity, continue=0");
}

} // namespace
} // namespace rs
