/*
 * Runs a fighter's launcher from arming to firing. AddRockets raises the ammo and hangs launcher
 * copies on the carrier, Fire turns the number of those copies into a sequence, and Update
 * releases the sequence bunch by bunch and afterwards counts the cooldown. SpawnBunchOfRockets
 * does the work of one bunch: recoil, aim, copying the template and playing the muzzle effects.
 * Awake has to come before the first pickup or shot, because it finds the spawn points and primes
 * the bunch timer.
 */
#include "weapons/launcher/WeaponManager.h"

#include "battle/TowerManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "team/BaseCharacter.h"
#include "weapons/BaseWeapon.h"
#include "weapons/launcher/Bomb.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

namespace rs {

namespace {
// Vertical spacing of launcher entries stacked on one side of the "Rocket" child.
constexpr float kLauncherStackSpacing = 0.35f;
} // namespace

void WeaponManager::Register(TypeBuilder<WeaponManager>& type) {
    type.Field("rocketAmmoPrefab", &WeaponManager::rocketAmmoPrefab,
               "Kept for old templates; nothing reads it.")
        .Field("maxRocketsToShootSimultaniusly", &WeaponManager::maxRocketsToShootSimultaniusly,
               "Most rockets in one bunch; 1 to 5.", {0, 1000})
        .Field("rocketSpeed", &WeaponManager::rocketSpeed, "Kept for old templates; nothing reads it.")
        .Field("rocketShootSpawnPivot", &WeaponManager::rocketShootSpawnPivot, "The launcher's muzzle.")
        .Field("bunchOfRocketsPrefabs", &WeaponManager::bunchOfRocketsPrefabs,
               "Bunch templates: entry k − 1 fires k rockets.")
        .Field("rocketShootDelay", &WeaponManager::rocketShootDelay,
               "Seconds between two bunches of one sequence; 0.2 to 1.", {0})
        .Field("maxRocketShootRecoilForce", &WeaponManager::maxRocketShootRecoilForce,
               "Push back on the fighter for each bunch; 0 to 5.")
        .Field("shootCooldown", &WeaponManager::shootCooldown,
               "Seconds after a sequence before the next may start; 2 to 6.", {0})
        .Field("cooldownTimer", &WeaponManager::cooldownTimer,
               "Seconds since the last sequence; starts at this value (set it to shootCooldown to fire at "
               "once).",
               {0})
        .Field("autoAimDistance", &WeaponManager::autoAimDistance,
               "Metres within which the launcher looks for a target; 20 to 60.", {0})
        .Field("autoAimAngle", &WeaponManager::autoAimAngle,
               "Degrees off the forward axis that it looks; 10 to 45.", {0, 180})
        .Field("aimMask", &WeaponManager::aimMask, "Layers it looks at.")
        .Operation("Fire", &WeaponManager::Fire)
        .Operation("ChangeThrowAngle", &WeaponManager::ChangeThrowAngle);
}

void WeaponManager::Awake() {
    baseCharacter_ = GetComponent<BaseCharacter>();
    if (!baseCharacter_) {
        Log::Error("WeaponManager on '" + gameObject().Path() +
                   "': needs a BaseCharacter on the same object");
    }
    Transform* rocket = transform().Find("Rocket");
    if (rocket == nullptr) {
        Log::Error("WeaponManager on '" + gameObject().Path() + "': child 'Rocket' is missing");
    } else {
        rocketWeapon_ = &rocket->gameObject();
        leftSpawnPoint_ = rocket->Find("LeftPoint");
        rightSpawnPoint_ = rocket->Find("RightPoint");
        if (!leftSpawnPoint_ || !rightSpawnPoint_) {
            Log::Error("WeaponManager on '" + gameObject().Path() +
                       "': child 'Rocket' needs children 'LeftPoint' and 'RightPoint'");
        }
        // Hidden until AddLauncher shows it together with a launcher entry.
        rocket->gameObject().SetActive(false);
    }
    // Starting above rocketShootDelay lets the first bunch leave on the first Update after Fire
    // instead of waiting out a full delay.
    timer_ = rocketShootDelay + 0.1f;
    // Bomb::speed is one value shared by all bombs. It is filled only while it is still 0, so the
    // first launcher to wake with a nonzero rocketSpeed decides it and later ones change nothing.
    if (Bomb::speed == 0.0f) {
        Bomb::speed = rocketSpeed;
    }
}

void WeaponManager::ChangeThrowAngle(float /*value*/) {}

void WeaponManager::Fire() {
    // Update sets cooldownTimer back to 0 with each bunch, so with a positive shootCooldown a call
    // in mid-sequence is refused once the first bunch is out.
    if (cooldownTimer >= shootCooldown && ammo_ >= 1) {
        isShooting_ = true;
        // The length comes from the launcher entries, not from ammo_. With ammo but no entries
        // (rockets added without a template) the sequence is one empty bunch, which still restarts
        // the cooldown.
        tempAmmo_ = static_cast<int>(rocketLaunchers_.size());
    }
}

void WeaponManager::Update() {
    const float dt = Time::deltaTime();
    if (isShooting_) {
        if (timer_ > rocketShootDelay) {
            if (maxRocketsToShootSimultaniusly <= 0) {
                // A sequence could never end: treat it as one empty bunch.
                if (!badBunchSizeLogged_) {
                    badBunchSizeLogged_ = true;
                    Log::Error("WeaponManager on '" + gameObject().Path() +
                               "': maxRocketsToShootSimultaniusly must be above 0");
                }
                tempAmmo_ = 0;
            } else {
                // With 7 entries and a limit of 5, the first pass fires min(5, 7) = 5 and leaves
                // 2; the second fires min(5, 2) = 2 and leaves -3. The count may therefore end
                // below zero, which is why the end test is <= 0.
                SpawnBunchOfRockets(std::min(maxRocketsToShootSimultaniusly, tempAmmo_));
                tempAmmo_ -= maxRocketsToShootSimultaniusly;
            }
            timer_ = 0.0f;
            if (tempAmmo_ <= 0) {
                isShooting_ = false;
                // Primed again for the next sequence; timer_ advances only while shooting, so it
                // would not catch up by itself during the cooldown.
                timer_ = rocketShootDelay + 0.1f;
            }
            cooldownTimer = 0.0f;
        }
        timer_ += dt;
    } else if (cooldownTimer < shootCooldown) {
        cooldownTimer += dt;
    }
}

void WeaponManager::SpawnBunchOfRockets(int amountOfRockets) {
    if (amountOfRockets <= 0) {
        return;
    }
    // Without a BaseCharacter the object's own Rigidbody takes the recoil; with neither there is
    // none.
    Rigidbody* carrier = baseCharacter_ ? baseCharacter_->Rb() : GetComponent<Rigidbody>();
    if (carrier != nullptr) {
        // The push follows the facing from before AutoAim turns the fighter. VelocityChange
        // disregards mass, so heavy and light carriers gain the same speed.
        carrier->AddForce(-transform().forward() * maxRocketShootRecoilForce, ForceMode::VelocityChange);
    }
    if (!gameObject().CompareTag("Bot")) {
        AutoAim();
    }

    // Entry 0 holds the single rocket, so 3 rockets use entry 2. The early return above guarantees
    // at least 1 here, which keeps the unsigned index from wrapping round.
    const size_t index = static_cast<size_t>(amountOfRockets - 1);
    GameObject* bunchTemplate =
        index < bunchOfRocketsPrefabs.size() ? bunchOfRocketsPrefabs[index].Get() : nullptr;
    if (bunchTemplate == nullptr) {
        Log::Error("WeaponManager on '" + gameObject().Path() +
                   "': bunchOfRocketsPrefabs has no template for " + std::to_string(amountOfRockets) +
                   " rockets");
        return;
    }
    Transform* pivot = rocketShootSpawnPivot.Get();
    if (pivot == nullptr) {
        Log::Error("WeaponManager on '" + gameObject().Path() +
                   "': field 'rocketShootSpawnPivot' is not set");
        return;
    }
    World& world = gameObject().world();
    // The template is switched off while it is copied so that the copy starts inactive. Its bombs
    // can then receive their owner's Id before SetActive(true) brings them to life.
    bunchTemplate->SetActive(false);
    GameObject* bunch = world.Instantiate(*bunchTemplate, pivot->position(), pivot->rotation());
    if (bunch != nullptr) {
        const int32_t owner = baseCharacter_ ? baseCharacter_->Id() : 0;
        for (Transform* child : bunch->transform().children()) {
            if (auto* bomb = child->gameObject().GetComponent<Bomb>()) {
                bomb->SetOwnerId(owner);
            }
        }
        bunch->SetActive(true);
    }
    // Stands outside the null check so that the template is switched on again even when no copy
    // was made.
    bunchTemplate->SetActive(true);

    for (const auto& entry : rocketLaunchers_) {
        GameObject* launcher = entry.first.Get();
        // A launcher object that no longer exists is skipped without a log line.
        if (launcher == nullptr) {
            continue;
        }
        Transform* fire = launcher->transform().Find(kFireEffectName);
        ParticleSystem* effect = fire ? fire->gameObject().GetComponent<ParticleSystem>() : nullptr;
        if (effect == nullptr) {
            Log::Error("WeaponManager: launcher '" + launcher->Path() + "' has no child '" +
                       std::string(kFireEffectName) + "' with a ParticleSystem");
            continue;
        }
        effect->Play();
    }
    if (bunch != nullptr) {
        world.Destroy(bunch, 0.1f);
    }
}

void WeaponManager::AutoAim() {
    const Vec3 origin = transform().position();
    const Vec3 forward = transform().forward();
    std::vector<Collider*> candidates;
    for (Collider* c : Physics::OverlapSphere(origin, autoAimDistance, aimMask.value)) {
        if (!c->CompareTag("Bot") && !c->CompareTag("Tower") && !c->CompareTag("Mark")) {
            continue;
        }
        // autoAimAngle is measured from the forward axis to one side, so 30 gives a cone 60
        // degrees wide. A collider exactly on the limit is left out.
        if (!(math::Angle(forward, c->transform().position() - origin) < autoAimAngle)) {
            continue;
        }
        // A tower's side is read from the tag of its owner template, since the tower itself is
        // tagged "Tower" whoever holds it. One without a TowerManager or an owner template stays a
        // candidate.
        if (c->CompareTag("Tower")) {
            const TowerManager* tower = c->gameObject().GetComponentInParent<TowerManager>();
            const GameObject* ownerTemplate = tower ? tower->ownerPrefab.Get() : nullptr;
            if (ownerTemplate != nullptr && ownerTemplate->CompareTag("Player")) {
                continue;
            }
        }
        // Keeps the launcher from aiming at objects that carry its own tag.
        if (c->gameObject().CompareTag(gameObject().tag())) {
            continue;
        }
        candidates.push_back(c);
    }
    if (GameObject* target = FindClosestObj(candidates)) {
        const Vec3 p = target->transform().position();
        // The target's height is replaced by the launcher's own, so the fighter turns level and
        // does not tip towards higher or lower targets.
        transform().LookAt(Vec3{p.x, origin.y, p.z});
    }
}

GameObject* WeaponManager::FindClosestObj(const std::vector<Collider*>& objs) const {
    // The guns' rule: a collider at the launcher's own position is no target.
    return BaseWeapon::NearestTo(transform().position(), objs);
}

void WeaponManager::AddLauncher(GameObject& launcher) {
    // The number stored with each launcher is its position in the list, taken before the entry is
    // added: 0 for the first.
    rocketLaunchers_.emplace_back(Ref<GameObject>(launcher), static_cast<int>(rocketLaunchers_.size()));
    if (GameObject* rocket = rocketWeapon_.Get()) {
        rocket->SetActive(true);
    }
}

void WeaponManager::AddRockets(int count, const GameObject* launcherTemplate) {
    if (count <= 0) {
        return;
    }
    // Ammo is counted before the template is looked at, so rockets without a launcher model still
    // allow Fire.
    ammo_ += count;
    ammoType_ = WeaponType::Rocket;
    if (launcherTemplate == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Read anew on each pass because AddLauncher lengthens the list. From an empty list, four
        // rockets go left at 0, right at 0, left at 0.35 and right at 0.35; a later pickup carries
        // on with k = 4, left at 0.70. If a copy fails, the next one takes its place.
        const size_t k = rocketLaunchers_.size();
        Transform* side = (k % 2 == 0) ? leftSpawnPoint_.Get() : rightSpawnPoint_.Get();
        // Falls back from the side point to the "Rocket" child and then to the fighter itself, so
        // an incomplete model still gets its launchers.
        Transform* parent = side ? side : (rocketWeapon_ ? &rocketWeapon_->transform() : &transform());
        const Vec3 position =
            parent->TransformPoint(Vec3{0.0f, kLauncherStackSpacing * static_cast<float>(k / 2), 0.0f});
        GameObject* launcher =
            gameObject().world().Instantiate(*launcherTemplate, position, parent->rotation(), parent);
        if (launcher != nullptr) {
            AddLauncher(*launcher);
        }
    }
}

} // namespace rs
