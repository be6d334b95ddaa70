#include "platform/ui/CanvasScalerMath.h"

#include "platform/ui/RectLayout.h"

#include <cmath>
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

TEST(CanvasScalerMath, ExpandFitsTheReferenceInsideEveryScreen) {
    struct Case {
        Vec2 screen;
        ScreenMatchMode mode;
        bool orient;
        float expectedScale;
    };
    const Vec2 reference{720, 1280};
    const Case cases[] = {
        // The reference shape and its multiples: every choice agrees.
        {{720, 1280}, ScreenMatchMode::Expand, true, 1.0f},
        {{1080, 1920}, ScreenMatchMode::Expand, false, 1.5f},
        {{1080, 1920}, ScreenMatchMode::Shrink, false, 1.5f},
        // Tall phones follow the width (the height would cut the sides off).
        {{1170, 2532}, ScreenMatchMode::Expand, true, 1.625f},
        {{1440, 3200}, ScreenMatchMode::Expand, true, 2.0f},
        {{1170, 2532}, ScreenMatchMode::Shrink, false, 2532.0f / 1280.0f},
        // A 3:4 tablet follows the height.
        {{1536, 2048}, ScreenMatchMode::Expand, true, 1.6f},
        // Landscape: the turned reference (1280 × 720) keeps the interface's size; unturned it
        // would shrink to fit 1280 units into 720 pixels.
        {{1280, 720}, ScreenMatchMode::Expand, true, 1.0f},
        {{2532, 1170}, ScreenMatchMode::Expand, true, 1.625f},
        {{1280, 720}, ScreenMatchMode::Expand, false, 0.5625f},
    };
    for (const Case& c : cases) {
        const CanvasScaleSettings settings{reference, c.mode, 1.0f, c.orient};
        const CanvasScale s = CanvasScalerMath::Compute(c.screen, settings);
        EXPECT_NEAR(s.scaleFactor, c.expectedScale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        if (c.mode == ScreenMatchMode::Expand) {
            // The (turned) reference rectangle lies inside the canvas.
            const Vec2 r = CanvasScalerMath::EffectiveReference(c.screen, settings);
            EXPECT_GE(s.canvasSize.x, r.x - 1e-2f);
            EXPECT_GE(s.canvasSize.y, r.y - 1e-2f);
        }
    }
    // The blend keeps working through the settings.
    EXPECT_NEAR(
        CanvasScalerMath::ScaleFactor({1440, 1280}, {{720, 1280}, ScreenMatchMode::MatchWidthOrHeight, 0.5f}),
        std::sqrt(2.0f), 1e-5f);
}

} // namespace
} // namespace rs
