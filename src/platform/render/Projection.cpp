/*
 * Builds camera matrices, converts between world points and pixels, and tests points and boxes
 * against six clip planes. A projection matrix times a view matrix is what FrustumFromMatrix
 * splits into planes and what ScreenPointToRay inverts. Results depend on the arguments alone; no
 * state is kept.
 */
#include "platform/render/Projection.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace rs {

bool Frustum::Contains(const Vec3& point) const {
    return std::all_of(planes.begin(), planes.end(),
                       [&](const Plane& p) { return p.SignedDistance(point) >= 0.0f; });
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
        // How far the box extends from its centre along the normal. With normal (0.6, 0.8, 0) and
        // extents (1, 2, 3) it is 2.2, so a centre 2.3 behind the plane rejects the box and one
        // 2.1 behind does not.
        const float reach = std::fabs(p.normal.x) * box.extents.x + std::fabs(p.normal.y) * box.extents.y +
                            std::fabs(p.normal.z) * box.extents.z;
        if (p.SignedDistance(box.center) + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

namespace projection {

Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
    const float fov =
        std::clamp(std::isfinite(verticalFovDegrees) ? verticalFovDegrees : 60.0f, 0.01f, 179.0f);
    const float a = (aspect > 0.0f && std::isfinite(aspect)) ? aspect : 1.0f;
    const float n = (nearPlane > 0.0f && std::isfinite(nearPlane)) ? nearPlane : 0.01f;
    // Compared with the corrected near, so near -1 and far 0.005 become 0.01 and 1000.01.
    const float f = (farPlane > n && std::isfinite(farPlane)) ? farPlane : n + 1000.0f;
    return glm::perspectiveLH_NO(fov * math::kDeg2Rad, a, n, f);
}

Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane);
}

Mat4 View(const Vec3& position, const Quat& rotation) {
    return glm::inverse(math::TRS(position, glm::normalize(rotation), Vec3{1.0f}));
}

Vec3 WorldToScreenPoint(const Mat4& view, const Mat4& projection, const Vec2& screenSize, const Vec3& world) {
    const Vec4 viewPoint = view * Vec4{world, 1.0f};
    const Vec4 clip = projection * viewPoint;
    float w = clip.w;
    // A point level with the camera has w near 0 in perspective; the limit keeps the division
    // finite, and its sign preserves the mirroring behind the camera.
    if (std::fabs(w) < 1e-7f) {
        w = w < 0.0f ? -1e-7f : 1e-7f;
    }
    const Vec2 ndc{clip.x / w, clip.y / w};
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, viewPoint.z};
}

Ray ScreenPointToRay(const Mat4& view, const Mat4& projection, const Vec2& screenSize,
                     const Vec2& screenPoint) {
    const Mat4 inverse = glm::inverse(projection * view);
    const Vec2 size{std::max(screenSize.x, 1.0f), std::max(screenSize.y, 1.0f)};
    const Vec2 ndc = screenPoint / size * 2.0f - 1.0f;
    const Vec4 nearH = inverse * Vec4{ndc, -1.0f, 1.0f};
    const Vec4 farH = inverse * Vec4{ndc, 1.0f, 1.0f};
    const Vec3 nearPoint = Vec3{nearH} / nearH.w;
    const Vec3 farPoint = Vec3{farH} / farH.w;
    Ray ray;
    ray.origin = nearPoint;
    ray.direction = math::Normalized(farPoint - nearPoint);
    return ray;
}

Frustum FrustumFromMatrix(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[column][row]).
    auto row = [&](int r) { return Vec4{m[0][r], m[1][r], m[2][r], m[3][r]}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps -w <= x <= w, so the left plane is (r3 + r0) . p >= 0 and the right one (r3
    // - r0) . p >= 0.
    const std::array<Vec4, 6> raw{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    Frustum frustum;
    for (size_t i = 0; i < raw.size(); ++i) {
        const Vec3 n{raw[i]};
        const float length = glm::length(n);
        // A zero normal yields an all-zero plane, which rejects nothing.
        const float inv = length > 0.0f ? 1.0f / length : 0.0f;
        frustum.planes[i] = Plane{n * inv, raw[i].w * inv};
    }
    return frustum;
}

} // namespace projection
} // namespace rs
