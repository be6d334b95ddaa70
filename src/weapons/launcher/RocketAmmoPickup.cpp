/*
 * Hands rockets to the first launcher that touches the trigger, then plays the effects and removes
 * the pickup, with taken_ guarding against a second grant.
 */
#include "weapons/launcher/RocketAmmoPickup.h"

#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "weapons/launcher/WeaponManager.h"

namespace rs {

void RocketAmmoPickup::Register(TypeBuilder<RocketAmmoPickup>& type) {
    type.Field("rockets", &RocketAmmoPickup::rockets)
        .Field("launcherPrefab", &RocketAmmoPickup::launcherPrefab)
        .Field("pickupEffect", &RocketAmmoPickup::pickupEffect)
        .Field("pickupSound", &RocketAmmoPickup::pickupSound);
}

void RocketAmmoPickup::OnTriggerEnter(Collider& other) {
    if (taken_) {
        return;
    }
    auto* launcher = other.gameObject().GetComponentInParent<WeaponManager>();
    if (launcher == nullptr) {
        return;
    }
    // Set only after a launcher was found, so other colliders do not use the pickup up, and before
    // the grant, so a further contact ahead of the removal adds nothing.
    taken_ = true;
    launcher->AddRockets(rockets, launcherPrefab.Get());
    AudioSystem::Get().PlayOnce(pickupSound.path());
    if (GameObject* effect = pickupEffect.Get()) {
        effect->transform().SetParent(nullptr, true);
        effect->SetActive(true);
        gameObject().world().Destroy(effect, 2.0f);
    }
    gameObject().world().Destroy(&gameObject());
}

} // namespace rs
