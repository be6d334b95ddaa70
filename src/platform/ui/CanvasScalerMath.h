#pragma once

#include "platform/Math.h"
#include "platform/ui/UiRect.h"

namespace rs {

// A screen canvas that scales with the screen: canvas units are screen pixels ÷ scaleFactor.
struct CanvasScale {
    float scaleFactor = 1.0f;
    Vec2 canvasSize{0.0f};     // in canvas units
    UiRect canvasRect;         // the canvas's own rectangle, pivot in the centre
    Mat3 canvasToScreen{1.0f}; // canvas local units (relative to the centre) → screen pixels
};

class CanvasScalerMath {
public:
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;

    // match = 0 follows the width, 1 the height (our default), between blends logarithmically, as
    // common editors do. A zero or negative screen or reference size gives scale 1 (nothing sensible
    // to scale by).
    static float ScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float match = 1.0f);
    static CanvasScale Compute(const Vec2& screenSize,
                               const Vec2& referenceResolution = {kReferenceWidth, kReferenceHeight},
                               float match = 1.0f);
};

} // namespace rs
