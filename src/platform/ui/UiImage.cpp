/*
 * Packs an image component's fields and its clamped fill amount into the ShapeStyle value that
 * shapes are drawn from, and describes the same settings to a type builder.
 */
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

namespace rs {

void UiImage::SetFillAmount(float amount) {
    // NaN is tested first because std::clamp would hand it back unchanged; 1.7 becomes 1 and -0.2
    // becomes 0.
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
    // fillAmount goes in with its getter and setter, since the member is private and writes must
    // pass the clamp.
    type.Field("color", &UiImage::color, "Fill colour.")
        .Field("shape", &UiImage::shape, "The shape drawn in the rectangle.")
        .Field("cornerRadius", &UiImage::cornerRadius,
               "Canvas units of a rounded rectangle's corners; 0 to half the height.", {0})
        .Field("ringInnerRatio", &UiImage::ringInnerRatio, "A ring's hole as a share of its size; 0 to 1.",
               {0, 1})
        .Field("fillMethod", &UiImage::fillMethod,
               "How fillAmount cuts the shape: not at all, from left to right, or round like a clock.")
        .Property("fillAmount", &UiImage::fillAmount, &UiImage::SetFillAmount,
                  "Share of the shape shown, 0 to 1.")
        .Field("raycastTarget", &UiImage::raycastTarget,
               "Presses on the image are taken (by its control) or blocked.");
}

} // namespace rs
