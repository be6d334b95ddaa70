#pragma once

#include "platform/core/Math.h"

namespace rs {

// One simulated point of a wobbling mesh: where vertex `ID` currently is in the world, and how it
// moves. The constants of Shake are per physics step; there is no time factor.
class JellyVertex {
public:
    int ID = 0;
    Vec3 Position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 Force{0.0f};

    JellyVertex() = default;
    JellyVertex(int id, const Vec3& pos) : ID(id), Position(pos) {}

    // One step towards the world point `target` with mass `m` (> 0), spring constant `s` and
    // velocity factor `d` (1 = no damping). A point that has all but stopped is put on the target.
    void Shake(const Vec3& target, float m, float s, float d);
};

} // namespace rs
