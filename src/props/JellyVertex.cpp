/*
 * Advances one point: from rest, 1 unit off target with m = 1, s = 1 and d = 0.75, it moves 0.75.
 */
#include "props/JellyVertex.h"

#include <glm/geometric.hpp>

namespace rs {

void JellyVertex::Shake(const Vec3& target, float m, float s, float d) {
    Force = (target - Position) * s;
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(velocity + Force + Force / m) < 0.001f) {
        Position = target;
    }
}

} // namespace rs
