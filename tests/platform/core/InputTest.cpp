/*
 * Checks the path from pointer events to the state that game code reads in a frame. Events queue
 * up until Input::BeginFrame turns them into mouse and touch state, either called directly or
 * through TestEngine frames fed by an InputScript. The parser is tested as well, including the
 * file and line it names for a bad script.
 */
#include "TestEngine.h"
#include "platform/core/InputScript.h"
#include "platform/core/ScriptedInput.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

TEST(InputTest, TouchAndMouseAreOnePointerWithOneTransitionPerFrame) {
    TestEngine t;
    Input::PointerDown({10, 20});
    Input::PointerMove({15, 20});
    Input::PointerUp({15, 20});
    // Press, move and release are all waiting. This frame takes the press and the move, so the
    // position is already (15, 20), but holds the release back; otherwise a quick tap would never
    // be seen as pressed.
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vec2(15, 20));
    Input::BeginFrame(); // the release waits for the next frame
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    Input::PointerDown({0, 0});
    Input::BeginFrame();
    // A second frame without new events turns Began into Stationary while the finger stays down.
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::PointerMove({3, 4});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(3, 4));
    // The flag marks the touch as cancelled, so its last phase is Canceled instead of Ended.
    Input::PointerUp({3, 4}, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(InputTest, ScriptFeedsFramesFromZero) {
    TestEngine t;
    std::string error;
    auto script = InputScript::Parse("# drag\n0 touch began 100 200\n2 touch moved 150 200\n3 key G\n"
                                     "4 touch ended 150 200\n",
                                     "drag.txt", error);
    ASSERT_TRUE(script) << error;
    ScriptedInput input(*script);
    std::vector<std::pair<TouchPhase, bool>> seen;
    for (int64_t frame = 0; frame < 5; ++frame) {
        // Events must be applied before the frame runs, so that the frame with the same number
        // sees them.
        input.Apply(frame, t.engine());
        t.Frame();
        seen.emplace_back(Input::GetTouch(0).phase, Input::GetKeyDown(KeyCode::G));
    }
    // Frames 1 and 3 have no touch line, so the held touch reports Stationary; the key pressed in
    // frame 3 counts as down in that frame only.
    EXPECT_EQ(seen, (std::vector<std::pair<TouchPhase, bool>>{{TouchPhase::Began, false},
                                                              {TouchPhase::Stationary, false},
                                                              {TouchPhase::Moved, false},
                                                              {TouchPhase::Stationary, true},
                                                              {TouchPhase::Ended, false}}));
}

TEST(InputTest, MalformedLinesAreNamed) {
    const char* bad[] = {
        "x touch began 1 2", "3 touch push 1 2", "3 touch began 1", "3 mouse down a b", "3 key NotAKey",
        "3 focus maybe",     "3 quit now",       "3 press",         "-1 quit",          "3 jump"};
    for (const char* line : bad) {
        std::string error;
        // The comment line in front puts the bad line second, so the expected "in.txt:2" also
        // proves that comments count as lines.
        EXPECT_FALSE(InputScript::Parse(std::string("# ok\n") + line + "\n", "in.txt", error)) << line;
        EXPECT_NE(error.find("in.txt:2"), std::string::npos) << error;
    }
    std::string error;
    auto ok = InputScript::Parse("5 press Canvas/Play Button\n7 focus lost\n", "in.txt", error);
    ASSERT_TRUE(ok) << error;
    // The path runs to the end of the line, so object names may contain spaces.
    EXPECT_EQ(ok->Events()[0].path, "Canvas/Play Button");
}

} // namespace
} // namespace rs::test
