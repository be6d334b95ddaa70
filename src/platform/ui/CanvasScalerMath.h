#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

#include <utility>

namespace rs {

// How a screen canvas follows the screen's size.
//  - MatchWidthOrHeight: `match` 0 follows the width, 1 the height, between blends logarithmically,
//    as common editors do.
//  - Expand: the whole reference rectangle fits inside the screen (the smaller of the two ratios);
//    the canvas grows on the other axis, so nothing authored for the reference is cut off.
//  - Shrink: the reference rectangle covers the screen (the larger ratio).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// A screen canvas that scales with the screen: canvas units are screen pixels ÷ scaleFactor.
struct CanvasScale {
    float scaleFactor = 1.0f;
    Vec2 canvasSize{0.0f};     // in canvas units
    UiRect canvasRect;         // the canvas's own rectangle, pivot in the centre
    Mat3 canvasToScreen{1.0f}; // canvas local units (relative to the centre) → screen pixels
};

// The scaler's settings, as a canvas carries them.
struct CanvasScaleSettings {
    Vec2 referenceResolution{720.0f, 1280.0f};
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
    float match = 1.0f;
    // The reference rectangle turns with the screen: on a landscape screen a portrait reference
    // (720 × 1280) is read as 1280 × 720, so a phone held sideways keeps its interface's size.
    bool orientReference = false;
};

class CanvasScalerMath {
public:
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;

    // A zero or negative screen or reference size gives scale 1 (nothing sensible to scale by).
    static float ScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float match = 1.0f);
    static float ScaleFactor(const Vec2& screenSize, const CanvasScaleSettings& settings);
    // The reference rectangle as the settings read it for this screen (turned when asked).
    static Vec2 EffectiveReference(const Vec2& screenSize, const CanvasScaleSettings& settings);
    static CanvasScale Compute(const Vec2& screenSize,
                               const Vec2& referenceResolution = {kReferenceWidth, kReferenceHeight},
                               float match = 1.0f);
    static CanvasScale Compute(const Vec2& screenSize, const CanvasScaleSettings& settings);
};

} // namespace rs
