/*
 * Registers the group's three settings by name; nothing here applies them to the subtree.
 */
#include "platform/ui/CanvasGroup.h"

namespace rs {

void CanvasGroup::Register(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

} // namespace rs
