#include "platform/render/Camera.h"

#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Projection.h"

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

} // namespace

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}
int Camera::pixelWidth() const {
    return std::max(Screen::width(), 1);
}
int Camera::pixelHeight() const {
    return std::max(Screen::height(), 1);
}
Vec3 Camera::forward() const {
    return transform().forward();
}

Mat4 Camera::projectionMatrix() const {
    return ProjectionFor(aspect());
}

float Camera::VerticalFieldOfViewFor(float aspect) const {
    if (aspect > 1.0f && landscapeFieldOfView > 0.0f) {
        return landscapeFieldOfView;
    }
    if (fitAspect > 0.0f && aspect > 0.0f && aspect < fitAspect) {
        // Keep the horizontal half-angle of the reference aspect.
        const float halfV = 0.5f * fieldOfView * math::kDeg2Rad;
        const float halfH = std::atan(std::tan(halfV) * fitAspect);
        const float widened = 2.0f * std::atan(std::tan(halfH) / aspect) / math::kDeg2Rad;
        return std::min(widened, 170.0f);
    }
    return fieldOfView;
}

Mat4 Camera::ProjectionFor(float aspect) const {
    const float verticalFieldOfView = VerticalFieldOfViewFor(aspect);
    Mat4 p = projection::Perspective(verticalFieldOfView, aspect, nearClipPlane, farClipPlane);
    if (fitAspect > 0.0f && aspect > 0.0f && aspect < fitAspect) {
        // In tangents of the angle from the axis, the view widens from ±r to ±w; the bottom edge is to
        // lie (1 - share) of the extra 2(w - r) below -r, so the view's centre moves up by
        // (2 share - 1)(w - r): what the camera looks at moves down by that, in halves of the height
        // (nothing for an even share).
        const float r = std::tan(0.5f * fieldOfView * math::kDeg2Rad);
        const float w = std::tan(0.5f * verticalFieldOfView * math::kDeg2Rad);
        p[2][1] -= (2.0f * tallExtraAbove - 1.0f) * (1.0f - r / w);
    } else if (aspect > 1.0f) {
        // An off-centre frustum: clip x and y gain shift × clip w (= the distance in front), so every
        // point moves by the shift in normalised screen units.
        p[2][0] -= landscapeLensShift.x;
        p[2][1] -= landscapeLensShift.y;
    }
    return p;
}

Mat4 Camera::worldToCameraMatrix() const {
    return projection::View(transform().position(), transform().rotation());
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return projection::WorldToScreenPoint(
        worldToCameraMatrix(), projectionMatrix(),
        Vec2{static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())}, world);
}

Ray Camera::ScreenPointToRay(const Vec3& screenPoint) const {
    return projection::ScreenPointToRay(
        worldToCameraMatrix(), projectionMatrix(),
        Vec2{static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())}, Vec2{screenPoint});
}

Camera* Camera::main() {
    for (Camera* camera : Enabled()) {
        if (camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return Enabled().empty() ? nullptr : Enabled().front();
}

const std::vector<Camera*>& Camera::allCameras() {
    return Enabled();
}

void Camera::OnEnable() {
    Enabled().push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
}

void Camera::Register(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::fieldOfView,
               "Vertical view angle, degrees; 40 to 70 (the battle camera uses 50 to 55).", {1, 179})
        .Field("nearClipPlane", &Camera::nearClipPlane,
               "Metres in front of the camera where drawing starts; 0.1 to 1.", {0})
        .Field("farClipPlane", &Camera::farClipPlane,
               "Metres where drawing ends; 200 to 2000 (the backdrop reaches 700).", {0})
        .Field("backgroundColor", &Camera::backgroundColor,
               "The sky: the colour behind everything (the theme's sky).")
        .Field("fitAspect", &Camera::fitAspect,
               "Aspect (width ÷ height) whose width every narrower screen keeps in view; 0 is off, 0.5625 "
               "the 720 × 1280 phone.",
               {0})
        .Field("tallExtraAbove", &Camera::tallExtraAbove,
               "On a screen taller than fitAspect, the share of the extra height above the reference view; "
               "0.5 evenly, 1 all of it ahead.",
               {0, 1})
        .Field("landscapeFieldOfView", &Camera::landscapeFieldOfView,
               "Vertical view angle on a landscape screen, degrees; 0 keeps fieldOfView.", {0, 179})
        .Field("landscapeLensShift", &Camera::landscapeLensShift,
               "On a landscape screen, a shift of the view in halves of the screen (y 0.3 shows more of the "
               "way ahead).");
}

} // namespace rs
