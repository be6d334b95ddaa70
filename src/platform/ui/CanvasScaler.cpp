/*
 * Bundles the component's fields into a CanvasScaleSettings and leaves the arithmetic to
 * CanvasScalerMath. ScaleFactor() reads the screen size at each call and stores nothing, so a
 * resize or a changed field takes effect at the next call.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/core/Screen.h"

namespace rs {

CanvasScaleSettings CanvasScaler::Settings() const {
    // Filled by position, so the order must follow the members of CanvasScaleSettings;
    // matchWidthOrHeight lands in match.
    return {referenceResolution, screenMatchMode, matchWidthOrHeight, orientReference};
}

float CanvasScaler::ScaleFactor() const {
    return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

float CanvasScaler::ScaleFactorFor(const Vec2& screenSize) const {
    // A screen or reference size of zero or less comes back as scale 1, so callers can divide by
    // the result.
    return CanvasScalerMath::ScaleFactor(screenSize, Settings());
}

void CanvasScaler::Register(TypeBuilder<CanvasScaler>& type) {
    type.Field("referenceResolution", &CanvasScaler::referenceResolution,
               "The screen size the interface is laid out for, pixels (720 × 1280).")
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode,
               "How the canvas scales on other screens: by width or height, to fit inside (Expand), or to "
               "cover (Shrink).")
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight,
               "With MatchWidthOrHeight: 0 keeps the reference width, 1 the height.", {0, 1})
        .Field("orientReference", &CanvasScaler::orientReference,
               "On a landscape screen, lay out for the reference turned sideways.");
}

} // namespace rs
