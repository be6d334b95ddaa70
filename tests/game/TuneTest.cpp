// The designer's measuring tool plays a level the way the level tests do: the same clock, the same
// ends, from a new save.

#include "game/Tune.h"

#include "game/GameModules.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <string>

namespace rs {
namespace {

class TuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Log::SetConsoleOutput(false);
    }
    void TearDown() override { Log::SetConsoleOutput(true); }
};

// Level_01 is won by the autopilot in 40 to 90 s and lost without input within 120 s (the level
// tests hold it to that); the tool must see the same.
TEST_F(TuneTest, MeasuresTheWinAndTheLossOfALevel) {
    Tune::Run run;
    std::string error;
    ASSERT_TRUE(Tune::PlayOnce("Level_01", 1, true, run, error)) << error;
    EXPECT_EQ(run.outcome, Tune::Outcome::Won);
    EXPECT_GE(run.seconds, Tune::kShortestWin);
    EXPECT_LE(run.seconds, Tune::kLongestWin);

    ASSERT_TRUE(Tune::PlayOnce("Level_01", 1, false, run, error)) << error;
    EXPECT_EQ(run.outcome, Tune::Outcome::Lost);
    EXPECT_GT(run.seconds, 0.0);
    EXPECT_LE(run.seconds, Tune::kIdleLossWithin);
    EXPECT_EQ(run.defeats, 0);

    Tune::Report report;
    report.level = "Level_01";
    report.autopilot = {{1, Tune::Outcome::Won, 52.0, 1}, {2, Tune::Outcome::Won, 61.5, 0}};
    report.idle = {{1, Tune::Outcome::Lost, 30.0, 0}, {2, Tune::Outcome::Undecided, 180.0, 0}};
    const std::string text = Tune::Describe(report);
    EXPECT_NE(text.find("seed 1: won in 52.0 s (1 defeat on the way)"), std::string::npos) << text;
    EXPECT_NE(text.find("won by the autopilot: 52.0 s to 61.5 s across 2 of 2 seed(s)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("seed 2: not over after 180.0 s"), std::string::npos) << text;
    EXPECT_NE(text.find("lost without input: 30.0 s to 30.0 s across 1 of 2 seed(s)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("within 120.0 s: no)"), std::string::npos) << text;
}

TEST_F(TuneTest, ALevelThatCannotBePlayedIsNamed) {
    Tune::Run run;
    for (const char* level : {"Level_99", "0", "MergeGrid"}) {
        std::string error;
        EXPECT_FALSE(Tune::PlayOnce(level, 1, false, run, error)) << level;
        EXPECT_NE(error.find(std::string("\"") + level + "\""), std::string::npos) << error;
    }
}

} // namespace
} // namespace rs
