#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/CanvasScalerMath.h"

namespace rs {

template <> struct EnumNames<ScreenMatchMode> {
    static constexpr std::pair<ScreenMatchMode, const char*> values[] = {
        {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {ScreenMatchMode::Expand, "Expand"},
        {ScreenMatchMode::Shrink, "Shrink"}};
};

// Scales a screen canvas with the screen: canvas units = pixels ÷ ScaleFactor(). By default the
// canvas keeps the reference height (match 1); "Expand" fits the whole reference rectangle inside the
// screen, which is what a phone interface wants on every shape (see CanvasScalerMath). Everything
// that converts between canvas units and pixels (joystick, off-screen arrows) reads ScaleFactor().
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{CanvasScalerMath::kReferenceWidth, CanvasScalerMath::kReferenceHeight};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 1.0f;
    bool orientReference = false;

    CanvasScaleSettings Settings() const;
    // Screen pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    float ScaleFactorFor(const Vec2& screenSize) const;
    static void Register(TypeBuilder<CanvasScaler>& type);
};

} // namespace rs
