/*
 * Checks the input side of the interface: turning pointer states into press, drag and release
 * events, limiting slider values, and testing points against rotated rectangles. The router keeps
 * state between updates, so each case feeds one router a sequence of frames in order. A control
 * captured by a press goes on receiving events wherever the pointer moves, until release or
 * Cancel. The slider and rectangle checks are plain calls without state.
 */
#include "platform/ui/UiPointerRouter.h"

#include "platform/ui/RectLayout.h"
#include "platform/ui/SliderMath.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using Kind = UiPointerEvent::Kind;

// Control 7 covers x < 100; nothing elsewhere.
uint32_t HitLeft(const Vec2& p) {
    // 0 stands for no control, and it is also what Captured returns when nothing is held.
    return p.x < 100.0f ? 7u : 0u;
}

TEST(UiPointerRouter, PressCapturesUntilReleaseAndClicksOnlyInside) {
    struct Step {
        // One frame of input and the events it must produce. An empty list means the router has to
        // stay quiet.
        bool down;
        float x;
        std::vector<Kind> kinds;
        bool inside; // of a Release in this step
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"tap inside", {{true, 10, {Kind::Press}, false}, {false, 10, {Kind::Release}, true}}},
        {"drag out and release outside",
         {{true, 10, {Kind::Press}, false},
          {true, 300, {Kind::Drag}, false},
          {false, 300, {Kind::Release}, false}}},
        {"drag out and back",
         {{true, 10, {Kind::Press}, false},
          {true, 300, {Kind::Drag}, false},
          {false, 50, {Kind::Release}, true}}},
        {"press on nothing, slide onto the control",
         {{true, 300, {}, false}, {true, 10, {}, false}, {false, 10, {}, false}}},
        {"idle", {{false, 10, {}, false}, {false, 10, {}, false}}},
    };
    for (const Case& c : cases) {
        UiPointerRouter router;
        for (const Step& step : c.steps) {
            const auto events = router.Update(step.down, {step.x, 0.0f}, HitLeft);
            ASSERT_EQ(events.size(), step.kinds.size()) << c.name;
            for (size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(events[i].kind, step.kinds[i]) << c.name;
                // The target stays 7 even at x = 300, where the hit test returns 0, because events
                // follow the capture and not the current position.
                EXPECT_EQ(events[i].target, 7u) << c.name;
                if (events[i].kind == Kind::Release) {
                    EXPECT_EQ(events[i].inside, step.inside) << c.name;
                }
            }
        }
        // Every sequence ends with the pointer up, so no capture may remain.
        EXPECT_EQ(router.Captured(), 0u) << c.name;
    }
}

TEST(UiPointerRouter, CancelDropsTheCaptureSilently) {
    UiPointerRouter router;
    router.Update(true, {10, 0}, HitLeft);
    router.Cancel();
    // The pointer is still down after Cancel. That must not count as a new press, and the later
    // lift must not send a release for the dropped control.
    EXPECT_TRUE(router.Update(true, {10, 0}, HitLeft).empty());
    EXPECT_TRUE(router.Update(false, {10, 0}, HitLeft).empty());
}

TEST(SliderMath, KeepsValuesInRange) {
    struct Case {
        float value, min, max;
        bool whole;
        float expected;
    };
    const Case cases[] = {
        {5, 0, 10, false, 5},   {-1, 0, 10, false, 0},  {11, 0, 10, false, 10},
        {2.6f, 0, 10, true, 3}, {2.4f, 0, 10, true, 2}, {5, 10, 0, false, 5}, // swapped bounds
        {NAN, 1, 2, false, 1},
    };
    for (const Case& c : cases) {
        // Whole values round to the nearest, so 2.6 gives 3 and 2.4 gives 2. NaN falls back to the
        // minimum.
        EXPECT_FLOAT_EQ(SliderMath::ClampValue(c.value, c.min, c.max, c.whole), c.expected) << c.value;
    }
    EXPECT_FLOAT_EQ(SliderMath::Normalized(25, 0, 100), 0.25f);
    // An empty range would divide zero by zero; the result is defined as 0.
    EXPECT_FLOAT_EQ(SliderMath::Normalized(3, 3, 3), 0.0f);
    EXPECT_FLOAT_EQ(SliderMath::FromNormalized(0.5f, 10, 20, false), 15.0f);
    EXPECT_FLOAT_EQ(SliderMath::FromNormalized(1.7f, 10, 20, false), 20.0f);
    // 0.34 of 5 is 1.7, which rounds to 2.
    EXPECT_FLOAT_EQ(SliderMath::FromNormalized(0.34f, 0, 5, true), 2.0f);
}

TEST(RectLayout, ContainsFollowsRotation) {
    // A 100 × 10 bar rotated 90 degrees about its centre at (50, 50) becomes a vertical bar.
    const Mat3 affine = RectLayout::Affine({50, 50}, 90.0f, Vec2{1.0f});
    const UiRect rect{{-50, -5}, {50, 5}};
    // In the bar's own space (50, 95) is (45, 0), within ±50 and ±5. The next point becomes (0,
    // -45), which is outside ±5.
    EXPECT_TRUE(RectLayout::Contains(affine, rect, {50, 95}));
    EXPECT_FALSE(RectLayout::Contains(affine, rect, {95, 50}));
    // Zero scale cannot be inverted, so even the point the bar collapses onto counts as outside.
    EXPECT_FALSE(RectLayout::Contains(RectLayout::Affine({0, 0}, 0.0f, Vec2{0.0f}), rect, {0, 0}));
}

} // namespace
} // namespace rs
