/*
 * Turns a release over the button into a click, provided the control is still interactable and
 * active once the base class has handled the release.
 */
#include "platform/ui/Button.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace rs {

void Button::OnPointerUp(const Vec2& screenPoint, bool inside) {
    Selectable::OnPointerUp(screenPoint, inside);
    if (inside && interactable && isActiveAndEnabled()) {
        // Without a current engine the sound is skipped, but onClick still runs.
        if (const Engine* engine = Engine::Current()) {
            AudioSystem::Get().PlayOnce(engine->project().clickSound);
        }
        onClick.Invoke();
    }
}

void Button::Register(TypeBuilder<Button>& type) {
    type.Inherit<Selectable>().Field(
        "onClick", &Button::onClick,
        "Calls made when a press that started on the button is released over it.");
}

} // namespace rs
