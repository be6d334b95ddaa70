/*
 * Checks when a component's coroutines resume: after a frame, after game or real seconds, after a
 * fixed step, or after another routine ends. The test component logs a word as each wait is
 * passed, and the tests advance the engine by whole frames and compare the log. The world's
 * routine count shows that ended and stopped routines are let go.
 */
#include "TestEngine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    Routine GameSeconds(float s) {
        co_await WaitForSeconds{s};
        log.push_back("game");
    }
    Routine RealSeconds(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("real");
    }
    Routine Frames() {
        log.push_back("f0");
        co_await NextFrame{};
        log.push_back("f1");
        co_await NextFrame{};
        log.push_back("f2");
    }
    Routine Steps() {
        co_await WaitForFixedUpdate{};
        log.push_back("step");
    }
    Routine Child() {
        co_await NextFrame{};
        log.push_back("child");
    }
    Routine Parent() {
        // Control comes back only once the child has run to its end, so "child" is logged before
        // "parent".
        co_await Child();
        log.push_back("parent");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Waiter& Make() { return t.world().CreateObject("w").AddComponent<Waiter>(); }
    TestEngine t;
};

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitThenOncePerFrame) {
    Waiter& w = Make();
    w.StartRoutine(w.Frames());
    // No frame has run yet: the part before the first wait runs inside StartRoutine itself.
    EXPECT_EQ(w.log, (std::vector<std::string>{"f0"}));
    t.Frame();
    EXPECT_EQ(w.log.size(), 2u);
    t.Frame();
    EXPECT_EQ(w.log.size(), 3u);
    EXPECT_EQ(t.world().Routines().Count(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeAndStepsButNotRealTime) {
    Waiter& w = Make();
    Time::SetTimeScale(0.0f);
    w.StartRoutine(w.GameSeconds(0.1f));
    w.StartRoutine(w.RealSeconds(0.1f));
    w.StartRoutine(w.Steps());
    // Long enough for the real wait of 0.1 s to pass while the game wait and the fixed step stand
    // still.
    t.Frame(30);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    t.Frame(2); // the first 0.02 s step comes in the second frame
    EXPECT_EQ(w.log, (std::vector<std::string>{"real", "step"}));
    t.Frame(5);
    EXPECT_EQ(w.log, (std::vector<std::string>{"real", "step", "game"}));
}

TEST_F(RoutineTest, StopsWithItsObjectDestroyedOrDeactivated) {
    Waiter& a = Make();
    a.StartRoutine(a.GameSeconds(0.05f));
    Waiter& b = Make();
    b.StartRoutine(b.GameSeconds(0.05f));
    t.world().Destroy(&a.gameObject());
    b.gameObject().SetActive(false);
    t.Frame(10);
    EXPECT_TRUE(b.log.empty());
    // The count covers both routines. The log of the first cannot be read, because its component
    // went with the destroyed object.
    EXPECT_EQ(t.world().Routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
    Waiter& w = Make();
    w.StartRoutine(w.Parent());
    t.Frame();
    // One frame is enough for both words, so the parent goes on in the same frame in which its
    // child ends.
    EXPECT_EQ(w.log, (std::vector<std::string>{"child", "parent"}));
}

} // namespace
} // namespace rs::test
