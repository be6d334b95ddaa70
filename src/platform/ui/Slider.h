#pragma once

#include "platform/core/Callbacks.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rs {

// A horizontal bar with a value in [minValue, maxValue] (health bars, the tuning panel). The fill
// child's anchors span 0 … normalizedValue of its parent (the fill area), the handle's anchors sit at
// normalizedValue. Dragging a press that started on the slider sets the value from the pointer's
// position along the fill area (or the slider itself without a fill). Every change of the value
// through SetValue or a drag runs onValueChanged with the new value (a float argument); setting
// the same value again does not. Values from scene data do not notify.
class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect; // anchored to fill its area's height and the value's share of its width
    Ref<RectTransform> handleRect;
    Callbacks onValueChanged;

    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    // Moves the fill and handle to the value (also done on every change).
    void UpdateVisuals();

    void Awake() override;
    void OnPointerDown(const Vec2& screenPoint) override;
    void OnPointerDrag(const Vec2& screenPoint) override;
    static void Register(TypeBuilder<Slider>& type);

private:
    void Set(float value, bool notify);
    void SetFromScreenPoint(const Vec2& screenPoint);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

} // namespace rs
