#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Base of the controls that take the pointer (Button, Slider). The interface system calls the
// pointer operations for the press that started on the control; the control's Image (on the same
// object) is drawn tinted: normalColor, pressedColor while held, disabledColor when not interactable.
class Selectable : public Component {
public:
    bool interactable = true;
    Vec4 normalColor{1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsPressed() const { return pressed_; }
    // The tint to multiply the control's graphic by; `groupInteractable` is false inside a canvas
    // group that disables interaction.
    Vec4 CurrentTint(bool groupInteractable) const;

    virtual void OnPointerDown(const Vec2& screenPoint);
    virtual void OnPointerDrag(const Vec2& screenPoint);
    // `inside`: the pointer is still over the control.
    virtual void OnPointerUp(const Vec2& screenPoint, bool inside);
    // The press ended without a release (the control was disabled, hidden or blocked).
    virtual void OnPointerCancel();

    void OnDisable() override;
    static void Register(TypeBuilder<Selectable>& type);

private:
    bool pressed_ = false;
};

} // namespace rs
