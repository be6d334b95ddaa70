#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <cstdint>

namespace rs {

class AudioSource;
class Rigidbody;

// The rocket launcher's explosive (tagged "Rocket"). Its object carries a trigger collider and a
// kinematic rigid body (so that walls are touched too). It flies straight along its forward axis at
// the shared `speed`, is removed without exploding once it has flown longer than itselfDestroyTime,
// and explodes on contact with anything except squad members ("Player"), rocket-ammo pickups
// ("RocketAmmo") and bombs of the same owner (a bomb of another owner is set off with it). The explosion
// damages fighters and towers in explosionRadius with a damage that falls off with distance (towers count 3
// units nearer), removes bonus targets ("Mark") that have no rigid body and pushes every rigid body in reach;
// the owner fighter (by OwnerId) and the owner's tower are neither damaged nor pushed.
//
// Creation (Awake): the bomb detaches to the scene root, so bombs created inside a holder fly on
// alone; destroyDelayVFX becomes the duration of explosionPrefab's particle effect; launchClip plays.
// explosionPrefab and audioSource are required (a missing one is logged; the bomb still flies and
// explodes without that part).
//
// While held by a BombContainer (SetHeld(true)) the bomb neither flies, nor ages, nor reacts to
// contacts; releasing it (SetHeld(false)) lets it fly on from where it is.
class Bomb : public Component {
public:
    float itselfDestroyTime = 1.5f;
    Ref<GameObject> explosionPrefab;
    Ref<GameObject> rocketPrefab;
    Ref<Rigidbody> rb; // kept for data; the bomb moves by its transform
    AudioClipRef launchClip;
    AudioClipRef explosionClip;
    Ref<AudioSource> audioSource;
    bool botIsOnwer = false;
    Vec3 direction{0.0f};

    // Shared by every bomb for the whole run.
    static inline int32_t damage = 50;
    static inline float explosionRadius = 5.0f;
    static inline float explosionForce = 20.0f;
    static inline float speed = 15.0f;
    // The bombs' tower rule: the distance to a tower counts this much shorter.
    static constexpr float kTowerDistanceBonus = 3.0f;

    int32_t OwnerId() const { return ownerId_; }
    void SetOwnerId(int32_t id) { ownerId_ = id; }
    float timer() const { return timer_; }
    float destroyDelayVFX() const { return destroyDelayVFX_; }
    bool explosed() const { return explosed_; }
    Vec3 lastPos() const { return lastPos_; }
    bool held() const { return held_; }
    void SetHeld(bool held) { held_ = held; }

    // Damages, pushes and removes what is in reach (see the class comment), then shows the
    // explosion, hides the body, disables the bomb's colliders and removes the bomb after
    // destroyDelayVFX. A bomb explodes only once; later calls do nothing.
    void Explode();
    // Whether a ray along the forward axis from the bomb first hits a rigid body whose object has
    // instance identifier `id` (default raycast layers, unlimited length).
    bool WillGetIn(int32_t id) const;

    // amount = (radius − distance) × damage / radius, truncated towards zero and kept in 0 … damage;
    // 0 for a radius of 0 or less.
    static int AreaDamage(float distance, float radius, int damageAmount);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<Bomb>& type);

private:
    float timer_ = 0.0f;
    float destroyDelayVFX_ = 0.0f;
    bool explosed_ = false;
    int32_t ownerId_ = 0;
    Vec3 lastPos_{0.0f};
    bool held_ = false;
    bool removed_ = false;
};

} // namespace rs
