#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Marks its object as walkable floor: a box of `size` around `center` in the object's local space
// (scaled, rotated and placed by its transform). The navigation mesh is built from every active
// surface and obstacle when a scene has finished loading; changes later have no effect until the
// next scene load or NavigationSystem::Rebuild.
class NavMeshSurface : public Component {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f, 1.0f, 1.0f};

    static void Register(TypeBuilder<NavMeshSurface>& type);
};

} // namespace rs
