#pragma once

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "team/BaseCharacter.h"
#include "weapons/launcher/WeaponType.h"

#include <utility>
#include <vector>

namespace rs {

class Collider;
class ParticleSystem;

// The rocket launcher, on the fighter object itself. Fire() starts a sequence of as many rockets
// as there are launcher entries (rocketLaunchers), fired in bunches of at most
// maxRocketsToShootSimultaniusly: the first bunch on the first frame, each later one once more than
// rocketShootDelay seconds of frame time have gathered. A bunch is a copy of
// bunchOfRocketsPrefabs[n − 1] (every direct child a Bomb, given the fighter's Id as owner) made at
// rocketShootSpawnPivot, after a recoil (the carrier's velocity changes by −forward ×
// maxRocketShootRecoilForce) and, unless the launcher's object is tagged "Bot", an auto-aim turn
// towards the nearest "Bot", "Tower" (not of the player's side) or "Mark" in the cone. Every
// launcher entry's "ExplosionFireballFire" effect plays per bunch. After a sequence the cooldown
// runs up to shootCooldown; Fire needs it to be over and ammo ≥ 1. Fire does not use up ammo.
//
// Arming (RocketAmmoPickup calls AddRockets): each rocket picked up adds 1 to ammo and one launcher
// entry, a copy of the pickup's launcher template placed under the carrier's "Rocket" child at
// "LeftPoint" / "RightPoint" in turn; the "Rocket" child is shown once the launcher is armed.
//
// Creation: needs a BaseCharacter on the same object and the child "Rocket" with "LeftPoint" and
// "RightPoint"; missing ones are logged. A missing bunch template, pivot or launcher effect is a
// configuration error logged when a bunch is fired (the bunch is not fired).
class WeaponManager : public Component {
public:
    Ref<GameObject> rocketAmmoPrefab;
    int maxRocketsToShootSimultaniusly = 5;
    float rocketSpeed = 0.0f;
    Ref<Transform> rocketShootSpawnPivot;
    std::vector<Ref<GameObject>> bunchOfRocketsPrefabs;
    float rocketShootDelay = 0.5f;
    float maxRocketShootRecoilForce = 100.0f;
    float shootCooldown = 2.0f;
    float cooldownTimer = 0.0f;
    float autoAimDistance = 60.0f;
    float autoAimAngle = 30.0f;
    LayerMask aimMask;

    static constexpr const char* kFireEffectName = "ExplosionFireballFire";

    void Fire();
    bool HasAmmo() const { return ammo_ > 0; }
    int Ammo() const { return ammo_; }
    // Does nothing.
    void ChangeThrowAngle(float value);

    // Arms the launcher: ammo += count and, when `launcherTemplate` is given, one launcher entry per
    // rocket (see the class comment). Counts of 0 or less do nothing.
    void AddRockets(int count, const GameObject* launcherTemplate);
    // Adds an existing object (with an "ExplosionFireballFire" child) as a launcher entry.
    void AddLauncher(GameObject& launcher);

    bool isShooting() const { return isShooting_; }
    int tempAmmo() const { return tempAmmo_; }
    float timer() const { return timer_; }
    WeaponType ammoType() const { return ammoType_; }
    GameObject* rocketWeapon() const { return rocketWeapon_.Get(); }
    const std::vector<std::pair<Ref<GameObject>, int>>& rocketLaunchers() const { return rocketLaunchers_; }
    Transform* leftSpawnPoint() const { return leftSpawnPoint_.Get(); }
    Transform* rightSpawnPoint() const { return rightSpawnPoint_.Get(); }
    BaseCharacter* baseCharacter() const { return baseCharacter_.Get(); }

    void Awake() override;
    void Update() override;

    static void Register(TypeBuilder<WeaponManager>& type);

private:
    void SpawnBunchOfRockets(int amountOfRockets);
    void AutoAim();
    // The guns' nearest pick (BaseWeapon::NearestTo) from the launcher's object.
    GameObject* FindClosestObj(const std::vector<Collider*>& objs) const;

    WeaponType ammoType_ = WeaponType::Empty;
    int ammo_ = 0;
    int tempAmmo_ = 0;
    bool isShooting_ = false;
    float timer_ = 0.0f;
    Ref<GameObject> rocketWeapon_;
    std::vector<std::pair<Ref<GameObject>, int>> rocketLaunchers_;
    Ref<Transform> leftSpawnPoint_;
    Ref<Transform> rightSpawnPoint_;
    float rocketAmmoHeight_ = 0.0f;
    float rocketAmmoWidth_ = 0.0f;
    Ref<ParticleSystem> rocketParts_;
    Ref<BaseCharacter> baseCharacter_;
    bool badBunchSizeLogged_ = false;
};

} // namespace rs
