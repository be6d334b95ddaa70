/*
 * Describes the walkable box's two fields to the type builder; registering builds no mesh and
 * reads no transform.
 */
#include "platform/navigation/NavMeshSurface.h"

namespace rs {

void NavMeshSurface::Register(TypeBuilder<NavMeshSurface>& type) {
    type.Field("center", &NavMeshSurface::center, "Centre of the walkable box, metres in the object's frame.")
        .Field("size", &NavMeshSurface::size,
               "Size of the walkable box, metres (the ground's collider size).");
}

} // namespace rs
