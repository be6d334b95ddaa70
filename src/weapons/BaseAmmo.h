#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "team/BaseCharacter.h"

#include <cstdint>
#include <vector>

namespace rs {

class AudioSource;
class Collider;
class GameObject;
class Rigidbody;

// A plain projectile (the behaviour of Bullet and Plasma). When it first becomes active it moves to
// the scene root; every physics step it flies along its forward axis at `speed` and is removed at once
// when its lifetime runs out. On a trigger contact with a "Player" or "Bot" fighter (not of its own
// tag nor of its owner's tag) it pushes the fighter (unless ignoreForBurst), damages it once, stops
// and is removed after destroyDelayVFX; any other contact removes it at once without effect.
class BaseAmmo : public Component {
public:
    AudioClipRef launchClip;
    AudioClipRef explosionClip;
    Ref<AudioSource> audioSource;
    // An object with a ParticleSystem: the plain projectile reads its duration; for a Missle it is the
    // child shown when the rocket explodes.
    Ref<GameObject> explosionPrefab;
    // Template of the particle effect shown where a bot is hit.
    Ref<GameObject> jelyDamage;
    float itselfDestroyTime = 1.0f;
    float speed = 0.0f;
    int damage = 0;
    float explosionForce = 20.0f;
    float explosionRadius = 5.0f;
    // Played, tied to no source, where the plain projectile hits a fighter.
    AudioClipRef hitClip;

protected:
    float timer = 0.0f;
    float destroyDelayVFX = 0.0f;
    bool exploded = false;

public:
    // The fighter that fired the projectile; set before activation; absent for tower projectiles.
    BaseCharacter* Owner() const { return owner_.Get(); }
    void SetOwner(BaseCharacter* owner) { owner_ = owner; }
    // The tower whose turret fired it (none for a fighter's shot): the shell leaves the turret inside
    // the tower's own box when it is aimed down, so that box (and anything under the tower) is no hit.
    GameObject* FiredFrom() const { return firedFrom_.Get(); }
    void SetFiredFrom(GameObject* tower) { firedFrom_ = tower; }
    bool IsExploded() const { return exploded; }
    float Timer() const { return timer; }

    // The explosion push on one body: an impulse of `explosionForce` away from `centre`, falling
    // linearly to 0 at explosionRadius (measured to the closest point of the body's bounds).
    void Push(Rigidbody& body, const Vec3& centre) const;

    // Starts a shake of that many seconds on the CameraShake of the main camera (on its object or an
    // ancestor); nothing without a main camera or shake component.
    static void ShakeMainCamera(float seconds);

    // A shot of `prefab` (a template with a projectile component, switched off by the caller) at this
    // pose, still inactive so that the caller can aim it and set its owner before activating it: a
    // plain projectile that an earlier shot of the same template left behind, or else a new copy.
    // Plain projectiles made here go back to their template when they are removed (switched off with
    // their physics body kept, their state reset), so a battle stops copying templates once it holds
    // as many shots as fly at once. Rockets are always new copies and are destroyed when done.
    static GameObject* TakeShot(GameObject& prefab, const Vec3& position, const Quat& rotation);
    // Spare shots kept by this template's projectile (for tests and benchmarks).
    size_t SpareCount() const { return spares_.size(); }

    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<BaseAmmo>& type);

protected:
    // Moves forward by speed × step time and advances the lifetime; true when it timed out (and the
    // object is being removed).
    bool Fly();
    // Tags of C that this projectile ignores: its own tag and, with an owner present, the owner's.
    bool IsFriendly(const GameObject& other) const;
    // `other` is the tower that fired this shell, or a part of it.
    bool IsOfTheFiringTower(const GameObject& other) const;
    // What a fighter that was struck does before the damage: a squad member's hit shakes the camera,
    // a bot's hit makes it attack.
    static void StrikeFighter(GameObject& hit, bool isPlayer, bool isBot);

    // Set once the projectile asked for its own removal (timed out or touched a non-fighter): later
    // physics steps and contacts of the same frame are ignored.
    bool removed_ = false;
    // Removes the projectile now or after `delay` seconds: a shot from TakeShot goes back to its
    // template's spares, any other is destroyed.
    void Remove(float delay = 0.0f);

    // Whether a shot of this template goes back to it when removed (see TakeShot); rockets do not.
    virtual bool ReturnsToTemplate() const { return true; }

private:
    // The creation step (detach, effect duration, launch sound).
    void Launch();
    void ReturnToTemplate();

    Ref<BaseCharacter> owner_;
    Ref<GameObject> firedFrom_;
    // Kept by TakeShot: the template's projectile this shot returns to, and on a template the shots
    // waiting to fly again.
    Ref<BaseAmmo> pool_;
    std::vector<Ref<GameObject>> spares_;
    bool relaunch_ = false;
    bool launchedOnWaking_ = false;
    size_t made_ = 0; // on a template: the shots copied from it that return to it
    bool returning_ = false;
    double returnAt_ = 0.0;
    int64_t launchFrame_ = -1; // a spare's relaunch frame: it waits for the next, as a copy would
};

} // namespace rs
