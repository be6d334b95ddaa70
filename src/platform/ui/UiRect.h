#pragma once

#include "platform/core/Math.h"

namespace rs {

// An axis-aligned rectangle in interface units (canvas units or screen pixels, y up).
struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    static UiRect FromPositionSize(const Vec2& position, const Vec2& size) {
        return {position, position + size};
    }
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    bool Contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

} // namespace rs
