#include "weapons/BaseWeapon.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/particles/BurstEmitter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "team/BaseCharacter.h"
#include "weapons/BaseAmmo.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <memory>

namespace rs {
namespace {

// Shots are the most frequent sound of a battle; they sit under the hits and the music.
constexpr float kShotVolume = 0.5f;
// The battle's shared flash effect, shown at the muzzle of every shot.
constexpr const char* kMuzzleFlash = "MuzzleFlash";

} // namespace

void BaseWeapon::Fire(const Vec3& target) {
    const float readyAt = ReadyAt();
    if (cooldownTimer >= readyAt) {
        Shoot(target);
        const float late = cooldownTimer - readyAt;
        cooldownTimer = late < kLateShot ? late : 0.0f;
        fired_ = true;
    }
}

void BaseWeapon::CooldownStep() {
    const float full = ReadyAt() + kLateShot;
    if (cooldownTimer < full) {
        cooldownTimer = std::min(cooldownTimer + Time::deltaTime(), full);
    }
}

namespace {

// Guns made in one frame on one side (bots or not), counted while that frame lasts.
struct MadeTogether {
    int32_t engine = 0; // the engine's first instance id: engines come and go in one process
    int64_t frame = -1;
    std::shared_ptr<int> count;
};

MadeTogether& BatchOf(bool bot) {
    static MadeTogether batches[2];
    return batches[bot ? 1 : 0];
}

} // namespace

void BaseWeapon::Awake() {
    const Engine* engine = Engine::Current();
    const int32_t engineId = engine != nullptr ? engine->FirstInstanceID() : 0;
    MadeTogether& batch = BatchOf(gameObject().CompareTag("Bot"));
    if (!batch.count || batch.engine != engineId || batch.frame != Time::frameCount()) {
        batch = MadeTogether{engineId, Time::frameCount(), std::make_shared<int>(0)};
    }
    ++*batch.count;
    madeWith_ = batch.count;
}

float BaseWeapon::FirstShotShare() {
    if (firstShotShare_ < 0.0f) {
        const BaseCharacter* carrier = baseCharacter.Get();
        const Object& fighter =
            carrier != nullptr ? static_cast<const Object&>(carrier->gameObject()) : *this;
        const Engine* engine = Engine::Current();
        const int32_t key = engine != nullptr ? engine->RunInstanceID(fighter) : fighter.GetInstanceID();
        firstShotShare_ = Random::KeyedShare(static_cast<uint32_t>(key));
    }
    return firstShotShare_;
}

float BaseWeapon::ReadyAt() {
    if (fired_) {
        return cooldown;
    }
    // Decided once the plain cooldown has run out, frames after the gun was made, when its batch is
    // complete.
    if (madeWith_ && cooldownTimer >= cooldown) {
        phased_ = *madeWith_ > kVolleyBatch;
        madeWith_.reset();
    }
    return phased_ ? cooldown * (1.0f + FirstShotShare()) : cooldown;
}

void BaseWeapon::AutoAim() {
    struct Aim {
        Vec3 origin;
        Vec3 forward;
        float angle;
        const std::string* ownTag;
    };
    const Aim aim{transform().position(), transform().forward(), autoAimAngle, &gameObject().tag()};
    // Only "Bot" and "Mark" colliders can be kept: the physics searches its grid of those outwards
    // from the gun, and the nearest kept one (NearestTo's rule) is the target.
    const Physics::Accept keep = [](const Collider& c, const void* context) {
        const Aim& a = *static_cast<const Aim*>(context);
        const GameObject& obj = c.gameObject();
        return math::Angle(obj.transform().position() - a.origin, a.forward) < a.angle &&
               obj.tag() != *a.ownTag;
    };
    if (Collider* picked =
            Physics::NearestTagged(aim.origin, autoAimDistance, "Bot", "Mark", keep, &aim, aimMask.value)) {
        const Vec3 p = picked->transform().position();
        transform().LookAt(Vec3{p.x, aim.origin.y, p.z});
    }
}

// All references are checked before the template is touched, so the early return cannot leave it
// switched off.
void BaseWeapon::Shoot(const Vec3& target) {
    GameObject* prefab = ammoPrefab.Get();
    Transform* pivot = ammoSpawnPivot.Get();
    BaseCharacter* carrier = baseCharacter.Get();
    if (!prefab || !pivot || !carrier || !prefab->GetComponent<BaseAmmo>()) {
        Log::Error("Weapon \"" + gameObject().Path() + "\": " +
                   (!prefab    ? "no ammoPrefab"
                    : !pivot   ? "no ammoSpawnPivot"
                    : !carrier ? "no baseCharacter (the fighter's Init has not run)"
                               : "ammoPrefab \"" + prefab->name + "\" has no projectile component") +
                   "; nothing fired");
        return;
    }
    if (!gameObject().CompareTag("Bot")) {
        AutoAim();
    }
    // The copy is made while the template is switched off so that its creation step runs only on
    // activation, after its owner is set.
    const bool wasActive = prefab->activeSelf();
    prefab->SetActive(false);
    // The pivot is read after AutoAim, so one that moves with the weapon gives its new position.
    // The carrier's rotation is only a starting value, replaced by LookAt below.
    GameObject* copy = BaseAmmo::TakeShot(*prefab, pivot->position(), carrier->transform().rotation());
    if (copy) {
        copy->transform().LookAt(target);
        if (BaseAmmo* shot = copy->GetComponent<BaseAmmo>()) {
            shot->SetOwner(carrier);
        }
        // Activation runs the projectile's Launch, which detaches it and plays its launch sound,
        // so the aim and owner must be in place by now.
        copy->SetActive(true);
        AudioSystem::Get().PlayOnce(shotClip.path(), kShotVolume);
        if (BurstEmitter* flash = BurstEmitter::Find(kMuzzleFlash)) {
            flash->EmitAt(pivot->position(), copy->transform().rotation());
        }
    }
    // Runs even when no copy was made. A template object ends up switched on whatever its earlier
    // state; any other prefab object gets its earlier state back.
    prefab->SetActive(wasActive || prefab->IsTemplate());
}

GameObject* BaseWeapon::FindClosestObj(const std::vector<Collider*>& objs) const {
    return NearestTo(transform().position(), objs);
}

// Entries must not be null. An empty list gives null, and on a tie the earlier entry wins:
// distances 4, 2, 2 pick the second.
GameObject* BaseWeapon::NearestTo(const Vec3& origin, const std::vector<Collider*>& objs) {
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Collider* c : objs) {
        const Vec3 offset = c->transform().position() - origin;
        // Skips anything within about 0.00001 units of the origin (1e-10 is that distance
        // squared), such as an object sharing the weapon's own position, which would otherwise
        // always be nearest.
        if (glm::dot(offset, offset) < 1e-10f) {
            continue;
        }
        const float d = glm::length(offset);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best ? &best->gameObject() : nullptr;
}

void BaseWeapon::Register(TypeBuilder<BaseWeapon>& type) {
    type.Field("ammoPrefab", &BaseWeapon::ammoPrefab, "The shot template (with a Bullet, Plasma or Missle).")
        .Field("ammoSpawnPivot", &BaseWeapon::ammoSpawnPivot, "The muzzle, where shots start.")
        .Field("ammoSpeed", &BaseWeapon::ammoSpeed,
               "Shown and set by the tuning panel; shots fly at their own speed.")
        .Field("cooldown", &BaseWeapon::cooldown, "Seconds between two shots; 0.2 to 3 (gun bots: 1).", {0})
        .Field("maxRocketShootRecoilForce", &BaseWeapon::maxRocketShootRecoilForce,
               "Kept for old templates; nothing reads it.")
        .Field("autoAimDistance", &BaseWeapon::autoAimDistance,
               "Metres within which the gun looks for a target to aim at; 20 to 60.", {0})
        .Field("autoAimAngle", &BaseWeapon::autoAimAngle,
               "Degrees off the forward axis that auto-aim looks; 10 to 45.", {0, 180})
        .Field("aimMask", &BaseWeapon::aimMask, "Layers auto-aim looks at.")
        .Field("shotClip", &BaseWeapon::shotClip, "The report of one shot.");
}

} // namespace rs
