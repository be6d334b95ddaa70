#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeBuilder.h"
#include "platform/ui/CanvasScalerMath.h"

namespace rs {

// Scales a screen canvas with the screen: canvas units = pixels ÷ ScaleFactor(). By default the
// canvas keeps the reference height (match 1), so the HUD looks the same on every phone height.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{CanvasScalerMath::kReferenceWidth, CanvasScalerMath::kReferenceHeight};
    float matchWidthOrHeight = 1.0f;

    float ScaleFactor() const;
    static void Register(TypeBuilder<CanvasScaler>& type);
};

} // namespace rs
