/*
 * Copies the current viewport camera's world-facing rotation setting onto the object's transform,
 * and leaves the transform alone without a camera.
 */
#include "platform/ui/FaceCamera.h"

#include "platform/ui/UiLayout.h"

namespace rs {

void FaceCamera::LateUpdate() {
    const UiViewport viewport = UiViewport::Current();
    if (viewport.camera) {
        transform().SetRotation(viewport.camera->rotation);
    }
}

void FaceCamera::Register(TypeBuilder<FaceCamera>&) {}

} // namespace rs
