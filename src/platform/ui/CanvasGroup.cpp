/*
 * Registers the group's fields by name, each with a description and alpha with a 0 to 1 range;
 * none of them is applied here.
 */
#include "platform/ui/CanvasGroup.h"

namespace rs {

void CanvasGroup::Register(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha, "Opacity of the whole subtree, 0 to 1.", {0, 1})
        .Field("interactable", &CanvasGroup::interactable, "The subtree's controls take presses.")
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts,
               "The subtree stops presses from reaching what lies under it.");
}

} // namespace rs
