#include "platform/ui/CanvasScalerMath.h"

#include "platform/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace rs {

float CanvasScalerMath::ScaleFactor(const Vec2& screenSize, const Vec2& referenceResolution, float match) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f) {
        return 1.0f;
    }
    match = std::clamp(match, 0.0f, 1.0f);
    if (match >= 1.0f) {
        return screenSize.y / referenceResolution.y;
    }
    if (match <= 0.0f) {
        return screenSize.x / referenceResolution.x;
    }
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

CanvasScale CanvasScalerMath::Compute(const Vec2& screenSize, const Vec2& referenceResolution, float match) {
    CanvasScale result;
    result.scaleFactor = ScaleFactor(screenSize, referenceResolution, match);
    result.canvasSize = glm::max(screenSize, Vec2{0.0f}) / result.scaleFactor;
    result.canvasRect = {-0.5f * result.canvasSize, 0.5f * result.canvasSize};
    result.canvasToScreen =
        RectLayout::Affine(0.5f * glm::max(screenSize, Vec2{0.0f}), 0.0f, Vec2{result.scaleFactor});
    return result;
}

} // namespace rs
