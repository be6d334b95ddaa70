#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Marks its object as a solid box agents walk around: `size` around `center` in the object's local
// space. It carves the navigation mesh built when a scene has finished loading (the floor under and
// within an agent radius of it is removed); moving it later does not re-carve.
class NavMeshObstacle : public Component {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f, 1.0f, 1.0f};

    static void Register(TypeBuilder<NavMeshObstacle>& type);
};

} // namespace rs
