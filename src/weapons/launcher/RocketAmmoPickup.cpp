/*
 * Hands rockets to the first launcher carrier that touches the pickup, then shows the effect,
 * plays the sound and removes the pickup.
 */
#include "weapons/launcher/RocketAmmoPickup.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "weapons/launcher/WeaponManager.h"

namespace rs {

void RocketAmmoPickup::Register(TypeBuilder<RocketAmmoPickup>& type) {
    type.Field("rockets", &RocketAmmoPickup::rockets, "Rockets the pick-up gives; 1 to 5.", {0, 1000})
        .Field("launcherPrefab", &RocketAmmoPickup::launcherPrefab,
               "The launcher template given to a fighter that has none.")
        .Field("pickupEffect", &RocketAmmoPickup::pickupEffect, "The effect shown when it is picked up.")
        .Field("pickupSound", &RocketAmmoPickup::pickupSound, "Heard when it is picked up.");
}

void RocketAmmoPickup::OnTriggerEnter(Collider& other) {
    if (taken_) {
        return;
    }
    auto* launcher = other.gameObject().GetComponentInParent<WeaponManager>();
    if (launcher == nullptr) {
        return;
    }
    // Set before anything else happens, so that a second collider entering before the object is
    // gone cannot collect the same rockets again.
    taken_ = true;
    launcher->AddRockets(rockets, launcherPrefab.Get());
    AudioSystem::Get().PlayOnce(pickupSound.path());
    if (GameObject* effect = pickupEffect.Get()) {
        // Detached with its world pose kept; as a child it would vanish with the pickup below
        // instead of staying for its two seconds.
        effect->transform().SetParent(nullptr, true);
        effect->SetActive(true);
        gameObject().world().Destroy(effect, 2.0f);
    }
    gameObject().world().Destroy(&gameObject());
}

} // namespace rs
