#include "platform/ui/Button.h"

namespace rs {

void Button::OnPointerUp(const Vec2& screenPoint, bool inside) {
    Selectable::OnPointerUp(screenPoint, inside);
    if (inside && interactable && isActiveAndEnabled()) {
        onClick.Invoke();
    }
}

void Button::Register(TypeBuilder<Button>& type) {
    type.Inherit<Selectable>().Field("onClick", &Button::onClick);
}

} // namespace rs
