#include "platform/render/Camera.h"

#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/render/Projection.h"

#include <algorithm>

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
    return projection::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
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
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

} // namespace rs
