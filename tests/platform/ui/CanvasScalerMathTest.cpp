#include "platform/ui/CanvasScalerMath.h"

#include "platform/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(CanvasScalerMath, ScalesWithScreenHeight) {
    struct Case {
        Vec2 screen;
        float expectedScale;
        Vec2 expectedCanvas;
    };
    const Case cases[] = {
        {{720, 1280}, 1.0f, {720, 1280}},
        {{1080, 1920}, 1.5f, {720, 1280}},
        {{1280, 720}, 0.5625f, {2275.5555f, 1280}}, // landscape: same height in canvas units, wider
        {{600, 1280}, 1.0f, {600, 1280}},
    };
    for (const Case& c : cases) {
        const CanvasScale s = CanvasScalerMath::Compute(c.screen);
        EXPECT_NEAR(s.scaleFactor, c.expectedScale, 1e-5f);
        EXPECT_NEAR(s.canvasSize.x, c.expectedCanvas.x, 1e-2f);
        EXPECT_NEAR(s.canvasSize.y, c.expectedCanvas.y, 1e-2f);
        // Canvas lower-left maps to screen (0, 0), upper-right to the screen size.
        const Vec2 lowerLeft = RectLayout::Apply(s.canvasToScreen, s.canvasRect.min);
        const Vec2 upperRight = RectLayout::Apply(s.canvasToScreen, s.canvasRect.max);
        EXPECT_NEAR(lowerLeft.x, 0.0f, 1e-3f);
        EXPECT_NEAR(lowerLeft.y, 0.0f, 1e-3f);
        EXPECT_NEAR(upperRight.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(upperRight.y, c.screen.y, 1e-2f);
    }
    EXPECT_NEAR(CanvasScalerMath::ScaleFactor({1440, 1280}, {720, 1280}, 0.5f), std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(CanvasScalerMath::ScaleFactor({1440, 1280}, {720, 1280}, 0.0f), 2.0f, 1e-5f);
    EXPECT_EQ(CanvasScalerMath::ScaleFactor({0, 0}, {720, 1280}), 1.0f);
    EXPECT_EQ(CanvasScalerMath::ScaleFactor({720, 1280}, {0, 1280}), 1.0f);
}

} // namespace
} // namespace rs
