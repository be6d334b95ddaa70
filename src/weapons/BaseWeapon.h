#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <memory>
#include <vector>

namespace rs {

class BaseCharacter;
class Collider;
class GameObject;
class Transform;

// A fighter's weapon. Fire(target) shoots one projectile (a copy of ammoPrefab) from the muzzle at
// `target` when the cooldown has run out; a weapon not tagged "Bot" first turns about the vertical
// axis towards the nearest "Bot" or "Mark" collider inside its auto-aim cone. The concrete kinds
// (GunSmall, Riffle, Bazooka, Blaster, Knife) run the cooldown step every frame; the base has none.
class BaseWeapon : public Component {
public:
    Ref<GameObject> ammoPrefab;

protected:
    Ref<Transform> ammoSpawnPivot;

public:
    // Shown and written by the tuning panel; a projectile flies at its own speed.
    float ammoSpeed = 0.0f;
    float cooldown = 0.0f;

private:
    float maxRocketShootRecoilForce = 100.0f;

public:
    float autoAimDistance = 60.0f;
    float autoAimAngle = 30.0f;
    LayerMask aimMask;
    // Seconds since the last shot, grown by the cooldown step until it reaches cooldown.
    float cooldownTimer = 0.0f;
    // Set by the fighter's Init; the weapon never sets it.
    Ref<BaseCharacter> baseCharacter;
    // The report of one shot, each weapon kind its own; played through the AudioLimiter, so a squad
    // firing at once is heard as a few slightly different shots, not as one loud noise.
    AudioClipRef shotClip;

    // Shoots when cooldownTimer >= cooldown and then starts the timer again; otherwise does nothing
    // (the request is not queued). A shot asked for a little after the gun was ready (at the next
    // physics step or frame that asked, up to kLateShot) keeps that little time, so that a gun
    // fires at the same pace at any frame rate; a gun that stood ready longer starts from 0.
    // A gun made in one frame with more than kVolleyBatch others of its side (a big squad or a
    // crowd of bots, all ready in the same frame) waits a little longer for its first shot, by a
    // share of its cooldown of its own (FirstShotShare), so that they do not fire in volleys; the
    // rate of fire after it is the cooldown's. A handful of guns made together costs nothing and
    // fires as the cooldown alone says. Needs ammoPrefab (with a projectile component),
    // ammoSpawnPivot and baseCharacter: without them it logs a configuration error and fires nothing.
    virtual void Fire(const Vec3& target);
    // How late after the end of its cooldown a shot may come and still keep the cooldown's pace.
    static constexpr float kLateShot = 0.1f;

    Transform* AmmoSpawnPivot() const { return ammoSpawnPivot.Get(); }
    void SetAmmoSpawnPivot(Transform* pivot) { ammoSpawnPivot = pivot; }
    float MaxRocketShootRecoilForce() const { return maxRocketShootRecoilForce; }
    // The first cycle's extra wait as a share of cooldown, in [0, 1): fixed by the run's seed and the
    // fighter that carries the weapon (the weapon itself while it has none), drawn when first needed.
    float FirstShotShare();

    static constexpr int kVolleyBatch = 32;

    void Awake() override;

    static void Register(TypeBuilder<BaseWeapon>& type);

    // The auto-aim's nearest pick, shared by the guns and the rocket launcher: the object of the
    // collider nearest to `origin`, skipping every collider at `origin` itself (the shooter's own, or
    // a target standing exactly there: turning towards it would turn nowhere); ties keep the earlier
    // one; null when nothing is left.
    static GameObject* NearestTo(const Vec3& origin, const std::vector<Collider*>& objs);

protected:
    // NearestTo from the weapon's position.
    GameObject* FindClosestObj(const std::vector<Collider*>& objs) const;
    // cooldownTimer += frame time, up to cooldown + kLateShot.
    void CooldownStep();

private:
    void Shoot(const Vec3& target);
    void AutoAim();
    // cooldownTimer's mark for the next shot: cooldown, and for the first shot its phase on top.
    float ReadyAt();

    std::shared_ptr<int> madeWith_; // the count of guns of its side made in its frame, until decided
    float firstShotShare_ = -1.0f;  // not drawn yet
    bool phased_ = false;
    bool fired_ = false;
};

} // namespace rs
