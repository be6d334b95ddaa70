/*
 * Keeps one 32-bit row per layer, in which bit i stands for layer i.
 */
#include "platform/physics/CollisionMatrix.h"

namespace rs {

namespace {
bool InRange(int layer) {
    return layer >= 0 && layer < CollisionMatrix::kLayerCount;
}
} // namespace

CollisionMatrix::CollisionMatrix() {
    rows_.fill(0xffffffffu);
}

void CollisionMatrix::Set(int layerA, int layerB, bool collide) {
    // Must come before the shifts and row accesses: shifting by a negative count or by 32 is
    // undefined.
    if (!InRange(layerA) || !InRange(layerB)) {
        return;
    }
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    if (collide) {
        // Both rows change together to keep the matrix symmetric: Set(2, 5, false) clears bit 5 of
        // row 2 and bit 2 of row 5.
        rows_[layerA] |= bitB;
        rows_[layerB] |= bitA;
    } else {
        rows_[layerA] &= ~bitB;
        rows_[layerB] &= ~bitA;
    }
}

bool CollisionMatrix::Collides(int layerA, int layerB) const {
    return InRange(layerA) && InRange(layerB) && (rows_[layerA] & (1u << layerB)) != 0;
}

uint32_t CollisionMatrix::Mask(int layer) const {
    return InRange(layer) ? rows_[layer] : 0u;
}

} // namespace rs
