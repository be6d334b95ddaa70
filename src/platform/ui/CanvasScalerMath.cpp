/*
 * Turns a screen size and a reference size into one scale factor, and from that into the canvas
 * size, its centred rectangle and the canvas-to-screen transform. Each Compute overload passes the
 * factor from its matching ScaleFactor to FromFactor.
 */
#include "platform/ui/CanvasScalerMath.h"

#include "platform/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

bool Valid(const Vec2& screenSize, const Vec2& reference) {
    return screenSize.x > 0.0f && screenSize.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f;
}

// Divides by factor, so it must not be zero. A 1920 × 1080 screen at factor 1.5 gives a 1280 × 720
// canvas, with corners (-640, -360) and (640, 360).
CanvasScale FromFactor(const Vec2& screenSize, float factor) {
    CanvasScale result;
    result.scaleFactor = factor;
    result.canvasSize = glm::max(screenSize, Vec2{0.0f}) / result.scaleFactor;
    result.canvasRect = {-0.5f * result.canvasSize, 0.5f * result.canvasSize};
    result.canvasToScreen =
        RectLayout::Affine(0.5f * glm::max(screenSize, Vec2{0.0f}), 0.0f, Vec2{result.scaleFactor});
    return result;
}

} // namespace

float CanvasScalerMath::ScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float match) {
    if (!Valid(screenSize, referenceResolution)) {
        return 1.0f;
    }
    match = std::clamp(match, 0.0f, 1.0f);
    if (match >= 1.0f) {
        return screenSize.y / referenceResolution.y;
    }
    if (match <= 0.0f) {
        return screenSize.x / referenceResolution.x;
    }
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
    // give 1, where a plain average would give 1.25.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 CanvasScalerMath::EffectiveReference(const Vec2& screenSize, const CanvasScaleSettings& settings) {
    const Vec2 r = settings.referenceResolution;
    const bool screenLandscape = screenSize.x > screenSize.y;
    const bool referenceLandscape = r.x > r.y;
    // A square counts as portrait here. A 1280 × 720 reference on a 720 × 1280 screen becomes 720
    // × 1280.
    if (settings.orientReference && screenLandscape != referenceLandscape) {
        return {r.y, r.x};
    }
    return r;
}

float CanvasScalerMath::ScaleFactor(const Vec2& screenSize, const CanvasScaleSettings& settings) {
    const Vec2 r = EffectiveReference(screenSize, settings);
    if (!Valid(screenSize, r)) {
        return 1.0f;
    }
    switch (settings.mode) {
    case ScreenMatchMode::Expand:
        // The smaller ratio leaves the canvas at least as large as the reference on both axes:
        // 1000 × 1000 pixels with reference 500 × 250 gives factor 2 and a 500 × 500 canvas.
        return std::min(screenSize.x / r.x, screenSize.y / r.y);
    case ScreenMatchMode::Shrink:
        return std::max(screenSize.x / r.x, screenSize.y / r.y);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    return ScaleFactor(screenSize, r, settings.match);
}

CanvasScale CanvasScalerMath::Compute(const Vec2& screenSize, const Vec2& referenceResolution, float match) {
    return FromFactor(screenSize, ScaleFactor(screenSize, referenceResolution, match));
}

CanvasScale CanvasScalerMath::Compute(const Vec2& screenSize, const CanvasScaleSettings& settings) {
    return FromFactor(screenSize, ScaleFactor(screenSize, settings));
}

} // namespace rs
