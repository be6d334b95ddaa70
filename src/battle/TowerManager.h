#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class AudioSource;
class BaseCharacter;
class BattleManager;
class Collider;
class GameObject;
class Rigidbody;
class Slider;
class Transform;

// A side's base (tagged "Tower"): spawns and re-spawns its owner (ownerPrefab; its tag "Bot" or
// "Player" decides the side) on the navigation mesh 15 units to its left, turns its turret towards
// every fighter within 30 units (friend or foe: its projectiles carry its side's tag) and fires with
// a cooldown that advances once per candidate per frame. Falls only through TakeDamage (bombs).
// Children: "turret"/"tower_weapon"/"Bazooka", "turret 1"/"tower_weapon"/"Bazooka"/"FirePivot"
// (upgraded turret), "tower_upgrade" (upgraded model), "Healthbar"/"Slider" (health).
class TowerManager : public Component {
public:
    Ref<GameObject> ownerPrefab;
    float spawnDelay = 0.0f;
    bool isAttacking = true;

private:
    Ref<GameObject> owner;
    Ref<Rigidbody> rigid;

public:
    Ref<BaseCharacter> baseCaracter;
    // Raised each time the health reaches 0: code listeners, then the calls bound in data
    // (`OnDestroyedCalls`, registered as the field "OnDestroyed").
    Event<> OnDestroyed;
    Callbacks OnDestroyedCalls;
    Ref<GameObject> weapon;
    Ref<GameObject> plasma;
    Ref<Transform> firePivot;
    float fireCD = 1.0f;
    float gradedCD = 0.2f;

private:
    float curCD = 0.0f;
    Ref<BattleManager> battleManager;

public:
    Ref<AudioSource> audioSource;
    AudioClipRef autoRespawnSound;

private:
    Ref<GameObject> bazooka;
    Ref<GameObject> turret;

public:
    bool isGraded = false;
    // The report of the turret's shot, played (limited and varied) with the muzzle flash.
    AudioClipRef shotClip;

private:
    Ref<Slider> healthbar;
    float pastTimeFromLastAttack = 0.0f;
    int attacksCount = 0;

public:
    static constexpr float kTurretRadius = 30.0f;
    static constexpr const char* kGradedKey = "isGraded";

    // The only way to hurt a tower. At 0 or below (once per fall: the collider goes off): kills a
    // living bot owner and pays cashForDestroyedTower, raises OnDestroyed, reports to the battle
    // manager and removes the tower's arrow; the health stays at 0.
    void TakeDamage(int damageAmount);
    int TowerHealth() const;
    // Sets the health; a positive value on a fallen tower switches its collider back on (revive).
    void SetTowerHealth(int value);
    int AttacksCount() const { return attacksCount; }
    GameObject& TowerGo() const { return gameObject(); }
    GameObject* Owner() const { return owner.Get(); }
    GameObject* Turret() const { return turret.Get(); }
    float CurCD() const { return curCD; }
    // Fires `weapon` from firePivot towards `target` (only while isAttacking).
    void Fire(const Vec3& target);

    void Start() override;
    void Update() override;

    static void Register(TypeBuilder<TowerManager>& type);

private:
    void SpawnOwner();
    void OnOwnerDeath();
    Routine RespawnAfterDelay();
    SubscriptionId ownerDeathSub_ = 0;
    Ref<BaseCharacter> subscribedOwner_;
    bool fallen_ = false;
    std::vector<Collider*> inReach_; // the turret's query, kept from frame to frame
};

} // namespace rs
