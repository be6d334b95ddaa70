#pragma once

// Camera maths for the game world (left-handed, y up, a camera looks along its own +z). Matrices are
// for OpenGL clip space (depth -1 at the near plane, +1 at the far plane). Screen points are pixels
// from the lower-left corner of the screen. Pure functions, usable without a window.

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

#include <array>

namespace rs {

// Points p with dot(normal, p) + distance >= 0 are on the inner side; normal has unit length.
struct Plane {
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    float SignedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
};

// Planes in the order left, right, bottom, top, near, far, all facing inwards.
struct Frustum {
    std::array<Plane, 6> planes{};

    bool Contains(const Vec3& point) const;
    // False only when the box is certainly outside (conservative near the frustum's corners).
    bool Intersects(const Bounds& box) const;
};

namespace projection {

// Vertical field of view in degrees. Out-of-range values are clamped to something drawable
// (fov to [0.01, 179], aspect and near > 0, far > near) rather than producing NaN.
Mat4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane);
// Box projection along +z of the view, for shadow maps.
Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// World-to-view matrix of a camera at `position` turned by `rotation` (scale ignored).
Mat4 View(const Vec3& position, const Quat& rotation);

// x, y in pixels from the lower-left; z the distance along the camera's forward axis (negative
// behind the camera, where x and y come out mirrored through the screen centre).
Vec3 WorldToScreenPoint(const Mat4& view, const Mat4& projection, const Vec2& screenSize, const Vec3& world);
// The ray from the near plane through the pixel (x, y from the lower-left); direction is unit length.
Ray ScreenPointToRay(const Mat4& view, const Mat4& projection, const Vec2& screenSize,
                     const Vec2& screenPoint);

Frustum FrustumFromMatrix(const Mat4& viewProjection);

} // namespace projection
} // namespace rs
