/*
 * Sends level start and level end events through FirebaseEvents and reads them back from the
 * analytics file and the log. One table drives both the sending and the checking, so line i of the
 * file must match row i of the table.
 */
#include "analytics/FirebaseEvents.h"

#include "AnalyticsFixture.h"

namespace rs {
namespace {

using FirebaseEventsTest = test::AnalyticsFixture;

TEST_F(FirebaseEventsTest, LevelEventsCarryNumberThenStateForEveryStateWord) {
    const struct {
        bool start;
        const char* state;
        int32_t index;
        const char* event;
    } cases[] = {
        {true, FirebaseEvents::StateStart, 4, "Level_Start"},
        {true, FirebaseEvents::StateRestart, 3, "Level_Start"},
        {false, FirebaseEvents::StateWin, 3, "Level_End"},
        {false, FirebaseEvents::StateLose, 1, "Level_End"},
    };
    for (const auto& c : cases) {
        if (c.start) {
            FirebaseEvents::SendLevelStart(c.state, c.index);
        } else {
            FirebaseEvents::SendEndLevel(c.state, c.index);
        }
    }
    // The rows use these constants on both sides of the comparison, so a changed spelling would go
    // unnoticed there. Pinning the literals here catches it.
    EXPECT_STREQ(FirebaseEvents::StateStart, "Start");
    EXPECT_STREQ(FirebaseEvents::StateRestart, "Restart");
    EXPECT_STREQ(FirebaseEvents::StateWin, "Win");
    EXPECT_STREQ(FirebaseEvents::StateLose, "Lose");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].state);
        EXPECT_EQ(lines[i]["event"], cases[i].event);
        const auto& params = lines[i]["params"];
        ASSERT_EQ(params.size(), 2u);
        // The integer comes first whatever order it was set in, because conversion puts integers
        // before strings.
        EXPECT_EQ(params[0]["name"], "Number");
        EXPECT_EQ(params[0]["type"], "int");
        EXPECT_EQ(params[0]["value"], cases[i].index);
        EXPECT_EQ(params[1]["name"], "State");
        EXPECT_EQ(params[1]["type"], "string");
        EXPECT_EQ(params[1]["value"], cases[i].state);
    }
    // Two rows of the table map to each event name, hence two log lines apiece.
    EXPECT_EQ(CountLogged("Send event Level_Start to Firebase"), 2);
    EXPECT_EQ(CountLogged("Send event Level_End to Firebase"), 2);
    EXPECT_EQ(CountLogged("Analytic System"), 0);
}

} // namespace
} // namespace rs
