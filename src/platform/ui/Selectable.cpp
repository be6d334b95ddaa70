/*
 * Turns pointer events into one held flag and derives the tint from it. A press sets the flag;
 * release, cancel and disabling clear it.
 */
#include "platform/ui/Selectable.h"

namespace rs {

Vec4 Selectable::CurrentTint(bool groupInteractable) const {
    // Tested before the held flag, so a control that loses interactability during a press shows
    // disabledColor at once.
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
// Without this, a control disabled while held would still be tinted as pressed when enabled again.
void Selectable::OnDisable() {
    pressed_ = false;
}

void Selectable::Register(TypeBuilder<Selectable>& type) {
    type.Field("interactable", &Selectable::interactable)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor);
}

} // namespace rs
