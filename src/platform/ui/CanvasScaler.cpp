/*
 * Hands the component's fields and a screen size in pixels to CanvasScalerMath. No result is
 * stored, so a changed field or screen size counts from the next call.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/Screen.h"

namespace rs {

CanvasScaleSettings CanvasScaler::Settings() const {
    // Values are matched by position, so their order must follow the members of
    // CanvasScaleSettings.
    return {referenceResolution, screenMatchMode, matchWidthOrHeight, orientReference};
}

float CanvasScaler::ScaleFactor() const {
    return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

float CanvasScaler::ScaleFactorFor(const Vec2& screenSize) const {
    return CanvasScalerMath::ScaleFactor(screenSize, Settings());
}

void CanvasScaler::Register(TypeBuilder<CanvasScaler>& type) {
    type.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("orientReference", &CanvasScaler::orientReference);
}

} // namespace rs
