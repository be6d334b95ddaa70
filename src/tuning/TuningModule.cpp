/*
 * Enters the sandbox's three component types in the shared TypeRegistry, each with a name and a
 * short description. It holds no state of its own and has to run before anything looks these types
 * up.
 */
#include "tuning/TuningModule.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "team/CameraFollow.h"
#include "team/JoystickUI.h"
#include "tuning/OldPlayerSteering.h"
#include "tuning/PlayerControllerOld.h"
#include "tuning/TunningManager.h"
#include "weapons/BaseWeapon.h"
#include "weapons/launcher/WeaponManager.h"

namespace rs {

void RegisterTuningTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The name is a plain string, so renaming the class does not change it.
    registry.Register<TunningManager>(
        "TunningManager",
        "The developer tuning panel: sliders for the earlier fighter's values and its readings.");
    registry.Register<PlayerControllerOld>(
        "PlayerControllerOld",
        "The earlier single-fighter controller, kept for the sandbox and the tuning panel.");
    registry.Register<OldPlayerSteering>(
        "OldPlayerSteering",
        "The sandbox's floating joystick for the earlier fighter, and a camera that keeps up with it.");
}

} // namespace rs
