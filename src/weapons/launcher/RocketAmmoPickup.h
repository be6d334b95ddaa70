#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// A rocket-ammo pickup (its object tagged "RocketAmmo", with a trigger collider). The first collider
// to enter whose object (or an ancestor) carries a WeaponManager arms that launcher with `rockets`
// rockets (WeaponManager::AddRockets with launcherPrefab, a launcher model with an
// "ExplosionFireballFire" effect); then the pickup plays `pickupEffect` (if set, detached so it
// outlives the pickup) and `pickupSound`, and removes itself. Bombs fly through pickups; fighters without a
// launcher leave them lying.
class RocketAmmoPickup : public Component {
public:
    int rockets = 4;
    Ref<GameObject> launcherPrefab;
    Ref<GameObject> pickupEffect;
    AudioClipRef pickupSound;

    bool taken() const { return taken_; }

    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<RocketAmmoPickup>& type);

private:
    bool taken_ = false;
};

} // namespace rs
