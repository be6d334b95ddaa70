/*
 * Keeps a bounded value and mirrors it in the anchors of a fill and a handle. Setters and pointer
 * input all end in Set, which clamps, stores, redraws and then notifies. Pointer positions are
 * first turned into a share of the track's width.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/SliderMath.h"
#include "platform/ui/UiLayout.h"

namespace rs {

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // Runs the current value through the new bounds. With value 5 in 0 to 10, lowering the maximum
    // to 3 stores 3 and notifies; raising it to 20 keeps 5 silently but moves the fill from 0.5 to
    // 0.25.
    Set(value_, true);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}
float Slider::normalizedValue() const {
    return SliderMath::Normalized(value_, minValue_, maxValue_);
}
void Slider::SetNormalizedValue(float normalized) {
    Set(SliderMath::FromNormalized(normalized, minValue_, maxValue_, wholeNumbers_), true);
}

void Slider::Set(float value, bool notify) {
    const float clamped = SliderMath::ClampValue(value, minValue_, maxValue_, wholeNumbers_);
    // Compared after clamping, so pushing further past an end that is already reached does not
    // notify.
    const bool changed = clamped != value_;
    value_ = clamped;
    // Runs even when the value is unchanged, since the bounds may have moved. Callbacks come last
    // and so see the new value and anchors.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(OperationArg{value_});
    }
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // A horizontal bar: the fill spans its area's height and the value's share of its width.
        fill->anchorMin = Vec2{0.0f, 0.0f};
        fill->anchorMax = Vec2{t, 1.0f};
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Only x follows the value; the handle keeps its own vertical anchors.
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::Awake() {
    UpdateVisuals();
}

void Slider::SetFromScreenPoint(const Vec2& screenPoint) {
    const RectTransform* fill = fillRect.Get();
    // Measures along the fill's parent, because the fill's own width changes with the value during
    // a drag.
    const GameObject* area =
        fill != nullptr && fill->ParentRect() != nullptr ? &fill->ParentRect()->gameObject() : &gameObject();
    const auto layout = UiLayout::Of(*area, UiViewport::Current());
    // A collapsed transform cannot be inverted and an empty width cannot be divided by, so the
    // value is left alone.
    if (!layout || std::abs(glm::determinant(layout->localToScreen)) < 1e-12f ||
        layout->rect.Width() <= 0.0f) {
        return;
    }
    const Vec3 local = glm::inverse(layout->localToScreen) * Vec3{screenPoint, 1.0f};
    // With a left edge of -100 and a width of 200, local x 50 gives 0.75, which is 7.5 in a range
    // of 0 to 10.
    SetNormalizedValue((local.x - layout->rect.min.x) / layout->rect.Width());
}

void Slider::OnPointerDown(const Vec2& screenPoint) {
    // The base records the press even when the slider is not interactable; only the value change
    // is held back.
    Selectable::OnPointerDown(screenPoint);
    if (interactable) {
        SetFromScreenPoint(screenPoint);
    }
}

void Slider::OnPointerDrag(const Vec2& screenPoint) {
    if (interactable) {
        SetFromScreenPoint(screenPoint);
    }
}

void Slider::Register(TypeBuilder<Slider>& type) {
    // The "value" property uses the silent setter, while the SetValue operation notifies.
    type.Inherit<Selectable>()
        .Field("fillRect", &Slider::fillRect, "The fill that grows with the value.")
        .Field("handleRect", &Slider::handleRect, "The handle placed at the value.")
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue, "The value at the left end.")
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue,
                  "The value at the right end (a health bar's maximum health).")
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers,
                  "Round the value to whole numbers.")
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify,
                  "The current value, kept within minValue to maxValue (a health bar's health).")
        .Field("onValueChanged", &Slider::onValueChanged,
               "Calls made with the new value whenever it changes.")
        .Operation("SetValue", &Slider::SetValue);
}

} // namespace rs
