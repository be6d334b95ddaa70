/*
 * Makes the launcher's component types known to the engine by adding them to the one shared
 * TypeRegistry, each under a string name and with a short description. It holds no state of its
 * own, so the types can be looked up by name only after RegisterLauncherTypes has run.
 */
#include "weapons/launcher/LauncherModule.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "team/BaseCharacter.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/BombContainer.h"
#include "weapons/launcher/RocketAmmoPickup.h"
#include "weapons/launcher/WeaponManager.h"
#include "weapons/launcher/pluslauncher.h"
#include "weapons/launcher/revardedRocket.h"

namespace rs {

void RegisterLauncherTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // Each string repeats its class name letter for letter, odd spellings included. Renaming a
    // class does not rename its entry, and changing the string changes the name the type is
    // registered under.
    registry.Register<Bomb>("Bomb",
                            "A bomb thrown by the launcher: flies, explodes, hurts and pushes what is near.");
    registry.Register<BombContainer>("BombContainer",
                                     "The bomb magazine: holds bombs and throws them in volleys.");
    registry.Register<WeaponManager>(
        "WeaponManager", "The earlier fighter's rocket launcher: rockets, target search and firing.");
    registry.Register<RocketAmmoPickup>(
        "RocketAmmoPickup", "A rocket pick-up: gives the fighter that touches it rockets for the launcher.");
    registry.Register<revardedRocket>("revardedRocket",
                                      "The rewarded-rocket button of the launcher's interface.");
    registry.Register<pluslauncher>("pluslauncher",
                                    "A marker on the launcher's interface; it has no behaviour.");
}

} // namespace rs
