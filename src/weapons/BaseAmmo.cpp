#include "weapons/BaseAmmo.h"

#include "battle/EnemyController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h" // EnemyController.h reads a Ref<NavMeshAgent> inline
#include "platform/particles/EffectPool.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "team/BaseCharacter.h"
#include "team/CameraShake.h"

#include <algorithm>

namespace rs {

namespace {

// The most spare shots a template makes in one go.
constexpr size_t kMostSparesAtOnce = 16;

// Gives 0 for an effect without a ParticleSystem, so whatever waits on this duration is then
// removed without delay.
float EffectDuration(const GameObject& effect) {
    const ParticleSystem* particles = effect.GetComponent<ParticleSystem>();
    return particles ? particles->duration : 0.0f;
}

} // namespace

// The duration is overwritten, not added to: two hits in quick succession leave 0.2 s of shaking
// from the second, not 0.4 s.
void BaseAmmo::ShakeMainCamera(float seconds) {
    if (Camera* camera = Camera::main()) {
        if (CameraShake* shake = camera->GetComponentInParent<CameraShake>()) {
            shake->shakeDuration = seconds;
        }
    }
}

GameObject* BaseAmmo::TakeShot(GameObject& prefab, const Vec3& position, const Quat& rotation) {
    BaseAmmo* pool = prefab.GetComponent<BaseAmmo>();
    const bool pooled = pool != nullptr && pool->ReturnsToTemplate();
    while (pooled && !pool->spares_.empty()) {
        GameObject* spare = pool->spares_.back().Get();
        pool->spares_.pop_back();
        if (spare == nullptr || spare->IsDestroying() || spare->activeSelf()) {
            continue; // removed with its scene, or taken over by other code
        }
        spare->transform().SetPositionAndRotation(position, rotation);
        if (BaseAmmo* ammo = spare->GetComponent<BaseAmmo>()) {
            ammo->relaunch_ = true;
            return spare;
        }
    }
    GameObject* copy = prefab.world().Instantiate(prefab, position, rotation);
    if (copy != nullptr && pooled) {
        if (BaseAmmo* ammo = copy->GetComponent<BaseAmmo>()) {
            ammo->pool_ = pool;
            ++pool->made_;
        }
        // Out of spares: the template grows its spares by half of the shots it has made (at most
        // kMostSparesAtOnce, so that no frame makes hundreds), as a vector grows, so that a battle whose
        // shots in flight vary around a size stops copying soon after it got there (and no frame of a steady
        // battle makes one). The spares are made with the template switched off, so that they wait without
        // waking.
        const bool wasActive = prefab.activeSelf();
        if (prefab.IsTemplate() || !wasActive) {
            prefab.SetActive(false);
            for (size_t extra = std::min<size_t>(pool->made_ / 2, kMostSparesAtOnce); extra > 0; --extra) {
                GameObject* spare = prefab.world().Instantiate(prefab, position, rotation);
                BaseAmmo* ammo = spare != nullptr ? spare->GetComponent<BaseAmmo>() : nullptr;
                if (ammo == nullptr) {
                    break;
                }
                ammo->pool_ = pool;
                ++pool->made_;
                pool->spares_.emplace_back(spare);
            }
            prefab.SetActive(wasActive);
        }
    }
    return copy;
}

// Pooled shots are only scheduled here. With a delay of 0.5 at game time 10, the first LateUpdate
// at 10.5 or later does the return; until then the object stays active, so callers set removed_ or
// exploded to keep it inert.
void BaseAmmo::Remove(float delay) {
    BaseAmmo* pool = pool_.Get();
    if (pool == nullptr || gameObject().IsDestroying()) {
        gameObject().world().Destroy(&gameObject(), delay);
        return;
    }
    // Like a removal, at the end of the frame in which `delay` seconds of game time have passed.
    returning_ = true;
    // A negative delay counts as 0, and a later call replaces the time set by an earlier one.
    returnAt_ = Time::time() + static_cast<double>(std::max(delay, 0.0f));
}

void BaseAmmo::LateUpdate() {
    if (returning_ && Time::time() >= returnAt_) {
        ReturnToTemplate();
    }
}

// The template may have gone while the shot was flying; with no list to return to, the shot is
// destroyed instead.
void BaseAmmo::ReturnToTemplate() {
    BaseAmmo* pool = pool_.Get();
    if (pool == nullptr) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    // Everything one flight leaves behind is cleared here. A leftover exploded or removed_ would
    // freeze the next flight, and an old owner or tower would make it ignore the wrong objects.
    timer = 0.0f;
    exploded = false;
    removed_ = false;
    returning_ = false;
    launchFrame_ = -1;
    owner_ = nullptr;
    firedFrom_ = nullptr;
    gameObject().SetActive(false);
    // TakeShot discards spares that are active, so the switch-off above is what makes this entry
    // usable.
    pool->spares_.emplace_back(&gameObject());
}

void BaseAmmo::OnEnable() {
    if (relaunch_) {
        relaunch_ = false;
        if (!launchedOnWaking_) {
            Launch(); // a spare flying again runs the creation step as a new copy would
        }
        launchedOnWaking_ = false;
        // ...and first moves when a new copy would: its first physics step comes with the next frame
        // (a copy starts at the frame's start phase after the steps).
        launchFrame_ = Time::frameCount();
    }
}

void BaseAmmo::Awake() {
    Launch();
    // A spare that waited without having flown wakes as it is taken: its creation step ran here.
    launchedOnWaking_ = relaunch_;
}

void BaseAmmo::Launch() {
    transform().SetParent(nullptr, true);
    if (GameObject* effect = explosionPrefab.Get()) {
        destroyDelayVFX = EffectDuration(*effect);
    }
    if (AudioSource* source = audioSource.Get()) {
        source->SetClip(launchClip);
        source->Play();
    }
}

// The move comes before the lifetime check, and the check is strict: with a lifetime of 1 and
// steps of 0.25, the fourth step reaches exactly 1 and flies on, and the fifth moves once more and
// then removes the shot.
bool BaseAmmo::Fly() {
    const float dt = Time::fixedDeltaTime();
    transform().SetPosition(transform().position() + transform().forward() * (speed * dt));
    timer += dt;
    if (timer > itselfDestroyTime) {
        removed_ = true;
        Remove();
        return true;
    }
    return false;
}

// A shot that hit a fighter stays where it struck while its removal delay runs.
void BaseAmmo::FixedUpdate() {
    if (exploded || removed_ || launchFrame_ == Time::frameCount()) {
        return;
    }
    Fly();
}

void BaseAmmo::StrikeFighter(GameObject& hit, bool isPlayer, bool isBot) {
    if (isPlayer) {
        ShakeMainCamera(0.2f);
    }
    if (isBot) {
        if (EnemyController* bot = hit.GetComponent<EnemyController>()) {
            bot->Atack();
        }
    }
}

// Climbs from the touched object to the root, so a collider nested at any depth under the tower
// counts as the tower.
bool BaseAmmo::IsOfTheFiringTower(const GameObject& other) const {
    const GameObject* tower = firedFrom_.Get();
    if (tower == nullptr) {
        return false;
    }
    for (const Transform* t = &other.transform(); t != nullptr; t = t->parent()) {
        if (&t->gameObject() == tower) {
            return true;
        }
    }
    return false;
}

bool BaseAmmo::IsFriendly(const GameObject& other) const {
    if (other.tag() == gameObject().tag()) {
        return true;
    }
    const BaseCharacter* owner = Owner();
    return owner && other.tag() == owner->gameObject().tag();
}

void BaseAmmo::Push(Rigidbody& body, const Vec3& centre) const {
    body.AddExplosionForce(explosionForce, centre, explosionRadius);
}

void BaseAmmo::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if (exploded || removed_ || IsFriendly(hit) || IsOfTheFiringTower(hit)) {
        return;
    }
    const bool isPlayer = hit.CompareTag("Player");
    const bool isBotTag = hit.CompareTag("Bot");
    BaseCharacter* fighter = (isPlayer || isBotTag) ? hit.GetComponentInParent<BaseCharacter>() : nullptr;
    if (!fighter) {
        if (isPlayer || isBotTag) {
            Log::Error("Projectile \"" + gameObject().name + "\" hit \"" + hit.Path() + "\", tagged \"" +
                       hit.tag() + "\" but without a fighter component");
        }
        removed_ = true;
        Remove();
        return;
    }
    StrikeFighter(hit, isPlayer, isBotTag);
    const Vec3 position = transform().position();
    if (!fighter->ignoreForBurst) {
        if (Rigidbody* body = other.attachedRigidbody()) {
            Push(*body, position);
        } else {
            Log::Error("Projectile \"" + gameObject().name + "\" hit \"" + hit.Path() +
                       "\" without a rigid body");
        }
    }
    const bool victimIsBot = fighter->isBot();
    fighter->Damage(damage);
    AudioSystem::Get().PlayOnce(hitClip.path());
    exploded = true;
    Remove(destroyDelayVFX);
    if (victimIsBot) {
        if (GameObject* effect = jelyDamage.Get()) {
            EffectPool::Show(*effect, position, glm::inverse(transform().rotation()),
                             EffectDuration(*effect));
        }
    }
}

void BaseAmmo::Register(TypeBuilder<BaseAmmo>& type) {
    type.Field("launchClip", &BaseAmmo::launchClip, "Heard when the shot starts.")
        .Field("explosionClip", &BaseAmmo::explosionClip, "Heard when a rocket explodes.")
        .Field("audioSource", &BaseAmmo::audioSource, "The sound source of the shot's sounds.")
        .Field("explosionPrefab", &BaseAmmo::explosionPrefab,
               "The shot's explosion effect (an object with a ParticleSystem); a rocket's is its child shown "
               "when it explodes.")
        .Field("jelyDamage", &BaseAmmo::jelyDamage, "Effect template shown where a bot is hit.")
        .Field("itselfDestroyTime", &BaseAmmo::itselfDestroyTime,
               "Seconds the shot flies before it vanishes; 0.5 to 3 (range = speed × this).", {0})
        .Field("speed", &BaseAmmo::speed, "Metres per second the shot flies; 10 to 60.", {0})
        .Field("damage", &BaseAmmo::damage, "Health a hit takes; 5 to 100.", {0})
        .Field("explosionForce", &BaseAmmo::explosionForce,
               "Push given to what is hit (and, for a rocket, to what is near); 0 to 50.", {0})
        .Field("explosionRadius", &BaseAmmo::explosionRadius,
               "Metres the push (and a rocket's damage) reaches; 1 to 8.", {0})
        .Field("hitClip", &BaseAmmo::hitClip, "Heard where the shot hits a fighter.");
}

} // namespace rs
