/*
 * Tracks whether a control is held and picks its tint from that and from whether it may be used.
 */
#include "platform/ui/Selectable.h"

namespace rs {

Vec4 Selectable::CurrentTint(bool groupInteractable) const {
    // Tested before the pressed state, so a control disabled while held shows the disabled tint at
    // once.
    if (!interactable || !groupInteractable) {
        return disabledColor;
    }
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const Vec2&) {
    pressed_ = true;
}
void Selectable::OnPointerDrag(const Vec2&) {}
void Selectable::OnPointerUp(const Vec2&, bool) {
    pressed_ = false;
}
void Selectable::OnPointerCancel() {
    pressed_ = false;
}
// Drops a press in progress, so the control does not come back still drawn as pressed.
void Selectable::OnDisable() {
    pressed_ = false;
}

void Selectable::Register(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::interactable, "The control takes presses.")
        .Field("normalColor", &Selectable::normalColor, "Tint of the control at rest.")
        .Field("pressedColor", &Selectable::pressedColor, "Tint while pressed.")
        .Field("disabledColor", &Selectable::disabledColor, "Tint while not interactable.");
}

} // namespace rs
