/*
 * Keeps a reference to the main camera's transform and, in Update, aligns the object with the
 * vector from itself to that camera; while there is no camera, the rotation stays as it was.
 */
#include "team/LookAMainCamera.h"

#include "platform/render/Camera.h"

namespace rs {

namespace {
Transform* MainCameraTransform() {
    Camera* camera = Camera::main();
    return camera != nullptr ? &camera->transform() : nullptr;
}
} // namespace

void LookAMainCamera::Start() {
    mainCamera = MainCameraTransform();
}

void LookAMainCamera::Update() {
    if (mainCamera == nullptr) {
        mainCamera = MainCameraTransform();
    }
    if (Transform* camera = mainCamera.Get()) {
        transform().SetRotation(math::LookRotation(camera->position() - transform().position(), math::kUp));
    }
}

void LookAMainCamera::Register(TypeBuilder<LookAMainCamera>& /*type*/) {}

} // namespace rs
