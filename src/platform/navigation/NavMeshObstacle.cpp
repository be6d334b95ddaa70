/*
 * Describes the solid box's two fields to the type builder; registering touches no instance and
 * carves nothing.
 */
#include "platform/navigation/NavMeshObstacle.h"

namespace rs {

void NavMeshObstacle::Register(TypeBuilder<NavMeshObstacle>& type) {
    type.Field("center", &NavMeshObstacle::center, "Centre of the blocked box, metres in the object's frame.")
        .Field("size", &NavMeshObstacle::size,
               "Size of the blocked box, metres (usually the collider's size).");
}

} // namespace rs
