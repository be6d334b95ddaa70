/*
 * Holds the look of a flat shape and gathers it into a ShapeStyle on request. The fill amount has
 * a setter that limits it; the other settings are plain fields.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

namespace rs {

void UiImage::SetFillAmount(float amount) {
    // NaN is handled first because clamping would not remove it; 1.5 becomes 1.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

ShapeStyle UiImage::Style() const {
    ShapeStyle style;
    style.kind = shape;
    style.color = color;
    style.cornerRadius = cornerRadius;
    style.ringInnerRatio = ringInnerRatio;
    style.fill = {fillMethod, fillAmount_};
    return style;
}

void UiImage::Register(TypeBuilder<UiImage>& type) {
    // fillAmount is bound through its setter, so registered writes are limited as well.
    type.Field("color", &UiImage::color)
        .Field("shape", &UiImage::shape)
        .Field("cornerRadius", &UiImage::cornerRadius)
        .Field("ringInnerRatio", &UiImage::ringInnerRatio)
        .Field("fillMethod", &UiImage::fillMethod)
        .Property("fillAmount", &UiImage::fillAmount, &UiImage::SetFillAmount)
        .Field("raycastTarget", &UiImage::raycastTarget);
}

} // namespace rs
