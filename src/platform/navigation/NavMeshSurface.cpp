/*
 * Binds the surface's box fields, center and size, to their names.
 */
#include "platform/navigation/NavMeshSurface.h"

namespace rs {

void NavMeshSurface::Register(TypeBuilder<NavMeshSurface>& type) {
    type.Field("center", &NavMeshSurface::center).Field("size", &NavMeshSurface::size);
}

} // namespace rs
