/*
 * Binds the obstacle's box fields, center and size, to their names.
 */
#include "platform/navigation/NavMeshObstacle.h"

namespace rs {

void NavMeshObstacle::Register(TypeBuilder<NavMeshObstacle>& type) {
    type.Field("center", &NavMeshObstacle::center).Field("size", &NavMeshObstacle::size);
}

} // namespace rs
