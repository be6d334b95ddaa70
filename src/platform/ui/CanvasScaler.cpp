#include "platform/ui/CanvasScaler.h"

#include "platform/Screen.h"

namespace rs {

float CanvasScaler::ScaleFactor() const {
    return CanvasScalerMath::ScaleFactor(
        {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, referenceResolution,
        matchWidthOrHeight);
}

void CanvasScaler::Register(TypeBuilder<CanvasScaler>& type) {
    type.Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

} // namespace rs
