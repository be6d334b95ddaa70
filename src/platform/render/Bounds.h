#pragma once

#include "platform/core/Math.h"

#include <cmath>

namespace rs {

// An axis-aligned box given by its centre and half sizes (extents >= 0).
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    static Bounds FromMinMax(const Vec3& min, const Vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }

    // The box around this box after an affine transform (exact for the transformed corners' hull).
    Bounds Transformed(const Mat4& m) const {
        const Vec3 c{m * Vec4{center, 1.0f}};
        const Vec3 e{
            std::fabs(m[0][0]) * extents.x + std::fabs(m[1][0]) * extents.y + std::fabs(m[2][0]) * extents.z,
            std::fabs(m[0][1]) * extents.x + std::fabs(m[1][1]) * extents.y + std::fabs(m[2][1]) * extents.z,
            std::fabs(m[0][2]) * extents.x + std::fabs(m[1][2]) * extents.y + std::fabs(m[2][2]) * extents.z};
        return {c, e};
    }
};

} // namespace rs
