#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <cstdint>

namespace rs {

class BaseWeapon;
class CharacterAnimationScript;
class GameObject;
class Rigidbody;
class Slider;
class Transform;

// The base of every fighter (squad members, bots, the earlier single fighter). Health lives in the
// bar widget under the child "Healthbar"/"Slider": the current health is the bar's value, the maximum
// the bar's maximum. Every damage goes through Damage. Subclasses call Init from their own creation
// step before subscribing their death reaction to on_Death.
//
// Template children (direct children of the fighter's object): "Animator" (model with a
// CharacterAnimationScript; required), "Healthbar" with "Slider" (optional: without it the fighter
// is immune), "DeathExplosion" (required by the death sequence, inactive until death), a BaseWeapon on
// the object or an active object below it (required), a collider and a rigid body on the object.
class BaseCharacter : public Component {
public:
    // Death notification: listeners added in code, run after the calls bound in data
    // (`on_DeathCalls`, registered as the field "on_Death"). Raised once per fighter: while it runs,
    // the bar still holds the health from before the killing blow.
    Event<> on_Death;
    Callbacks on_DeathCalls;
    Ref<BaseWeapon> weapon;

protected:
    Ref<Slider> healthbar;

public:
    Ref<CharacterAnimationScript> animationScript;
    bool ignoreForBurst = false;
    // Heard when the fighter goes down.
    AudioClipRef deathClip;

    // A squad member losing at least this share of its full health in one blow jolts the camera for
    // kHeavyHitShake seconds (explosions shake it too): the player feels the squad is in trouble.
    static constexpr float kHeavyHitShare = 0.25f;
    static constexpr float kHeavyHitShake = 0.15f;

    // Finds the animation script on "Animator", the first BaseWeapon (depth first, active objects)
    // and the bar on "Healthbar"/"Slider", and gives the weapon its baseCharacter. A missing
    // "Animator" or gun is a configuration error: logged, and the remaining steps do not run.
    void Init();
    // Lowers health by `damageAmount`. Without a bar nothing happens. When the new health is 0 or
    // less, on_Death is raised, the death sequence runs and the bar is set to 0. A fighter that is
    // already dead ignores further damage (no second notification, no second reward).
    void Damage(int damageAmount);

    // The tower whose owner this fighter is; setting it also links the tower's bar
    // ("Healthbar"/"Slider" under the tower object).
    GameObject* Tower() const;
    void SetTower(GameObject* tower);
    // The linked tower's bar value truncated toward zero; 0 with a logged error when there is none.
    int TowerHealth() const;
    // The bar value truncated toward zero; 100 without a bar.
    int Health() const;
    // The rigid body on the fighter's own object, looked up on first use (null when there is none).
    Rigidbody* Rb();
    // Tagged "Bot".
    bool isBot() const;
    // The object's instance identifier, cached on first read.
    int32_t Id();
    // Dead for good once a damage brought the health to 0 or below.
    bool IsDead() const { return dead_; }
    // The health bar widget (null when the fighter has no bar or Init has not run).
    Slider* Healthbar() const;

    // Raised by the death sequence with the dying fighter's transform, so that the off-screen
    // indicators remove their arrow for it (the indicator manager subscribes with itself as owner).
    static inline Event<Transform&> onRemoveIndicator;

    static void Register(TypeBuilder<BaseCharacter>& type);

private:
    void Death();

    Ref<Rigidbody> rb;
    Ref<Slider> towerHealthBarSlider;
    Ref<GameObject> tower;
    int32_t id = 0;
    bool dead_ = false;
};

} // namespace rs
