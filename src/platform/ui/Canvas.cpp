/*
 * Tells a root canvas from a nested one by walking up the transform parents, and registers the
 * editable fields.
 */
#include "platform/ui/Canvas.h"

namespace rs {

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        // A disabled Canvas above does not count: the walk goes on past it, and may still end in
        // true.
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
            canvas != nullptr && canvas->enabled()) {
            return false;
        }
    }
    return true;
}

void Canvas::Register(TypeBuilder<Canvas>& type) {
    type.Field("renderMode", &Canvas::renderMode,
               "Drawn over the screen, or placed in the world by the object's transform (health bars).")
        .Field("sortingOrder", &Canvas::sortingOrder,
               "Screen canvases with a higher number are drawn over lower ones.");
}

} // namespace rs
