/*
 * Turns a tagged object or the main camera into a call on the component behind it; a missing Mark
 * is logged, while a missing camera or shake component is passed over in silence.
 */
#include "weapons/launcher/LauncherLinks.h"

#include "flow/Mark.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "team/CameraShake.h"

namespace rs::launcher_links {

void DestroyMark(GameObject& mark) {
    if (auto* target = mark.GetComponentInParent<Mark>()) {
        target->DestroyObj();
    } else {
        Log::Error("Bomb explosion: '" + mark.Path() + "' is tagged 'Mark' but has no Mark component");
    }
}

void ShakeMainCamera(float seconds) {
    if (Camera* camera = Camera::main()) {
        if (auto* shake = camera->GetComponent<CameraShake>()) {
            shake->shakeDuration = seconds;
        }
    }
}

} // namespace rs::launcher_links
