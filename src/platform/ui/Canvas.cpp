/*
 * Finds out whether a canvas is a root by walking up its ancestors.
 */
#include "platform/ui/Canvas.h"

namespace rs {

bool Canvas::IsRootCanvas() const {
    // The walk starts at the parent, so a canvas never counts itself; disabled canvases above are
    // passed over.
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
            canvas != nullptr && canvas->enabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::Register(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);
}

} // namespace rs
