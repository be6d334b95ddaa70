/*
 * Runs a rocket from launch to removal. Awake detaches it, takes the effect's duration and plays
 * the launch sound; FixedUpdate flies it until a trigger contact passes the filters in
 * OnTriggerEnter. A tagged fighter is then struck directly before Explode runs, while anything
 * else leads straight to Explode. Explode hurts and pushes what is in reach, shows the effect and
 * requests a delayed removal. The explosed flag it sets ends flight and contact handling for the
 * time the object still exists.
 */
#include "weapons/Missle.h"

#include "battle/EnemyController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h" // EnemyController.h reads a Ref<NavMeshAgent> inline
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "team/BaseCharacter.h"
#include "team/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs {

// Falls off linearly from the centre: radius 5, distance 2 and damage 33 give 3 * 33 / 5 = 19.8,
// truncated to 19. At or beyond the radius the result is 0.
int Missle::AreaDamage(float radius, float distance, int damage) {
    const float amount = std::trunc((radius - distance) * static_cast<float>(damage) / radius);
    // A zero radius gives NaN or an infinity: the clamp keeps the cast defined.
    if (!(amount > 0.0f)) {
        return 0;
    }
    return amount >= static_cast<float>(damage) ? damage : static_cast<int>(amount);
}

BaseCharacter* Missle::FighterOf(GameObject& object) {
    // The direct hit and the explosion find the fighter alike: on the collider's object or above it.
    return object.GetComponentInParent<BaseCharacter>();
}

void Missle::Awake() {
    // Detached with its world pose kept, so the rocket no longer moves with the holder it was
    // created in.
    transform().SetParent(nullptr, true);
    GameObject* effect = explosionPrefab.Get();
    AudioSource* source = audioSource.Get();
    if (!effect || !source) {
        Log::Error("Missle \"" + gameObject().Path() +
                   "\": " + (!effect ? "no explosionPrefab" : "no audioSource"));
    }
    if (effect) {
        const ParticleSystem* particles = effect->GetComponent<ParticleSystem>();
        // This is how long the object outlives its explosion; without a particle system it is 0
        // and nothing delays the removal.
        destroyDelayVFX = particles ? particles->duration : 0.0f;
    }
    if (source) {
        source->SetClip(launchClip);
        source->Play();
    }
}

void Missle::FixedUpdate() {
    if (explosed || removed_) {
        return;
    }
    // Taken before Fly, so lastPos holds the position at the start of this step.
    lastPos = transform().position();
    Fly();
}

void Missle::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    BaseCharacter* owner = Owner();
    // Several contacts may arrive in one physics step: the rocket explodes once.
    if (explosed || removed_ || !owner || IsFriendly(hit) || IsOfTheFiringTower(hit)) {
        return;
    }
    const bool isPlayer = hit.CompareTag("Player");
    const bool isBotTag = hit.CompareTag("Bot");
    // Scenery and other untagged things take no direct damage; they just set the rocket off.
    if (!isPlayer && !isBotTag) {
        Explode();
        return;
    }
    StrikeFighter(hit, isPlayer, isBotTag);
    if (Rigidbody* body = other.attachedRigidbody()) {
        Push(*body, transform().position());
    } else {
        Log::Error("Missle \"" + gameObject().name + "\" hit \"" + hit.Path() + "\" without a rigid body");
    }
    if (BaseCharacter* fighter = FighterOf(hit)) {
        // Full damage with no bot condition, unlike the area damage. Explode does not know of this
        // hit, so the same fighter can take the area amount as well.
        fighter->Damage(damage);
    } else {
        Log::Error("Missle \"" + gameObject().name + "\" hit \"" + hit.Path() + "\", tagged \"" + hit.tag() +
                   "\" but without a fighter component");
    }
    Explode();
}

void Missle::Explode() {
    if (explosed) {
        return;
    }
    const Vec3 centre = transform().position();
    CameraShake::ExplosionAt(centre, explosionRadius);
    BaseCharacter* owner = Owner();
    const bool ownerIsBot = owner && owner->isBot();
    const int32_t ownerId = owner ? owner->Id() : 0;
    bool skip = false;
    // A fighter with several colliders (a bot's knife, a recruit's pick-up sphere) is hurt and pushed
    // once per explosion.
    std::vector<const BaseCharacter*> reached;
    for (Collider* k : Physics::OverlapSphere(centre, explosionRadius)) {
        Rigidbody* body = k->attachedRigidbody();
        if (!body) {
            continue;
        }
        GameObject& obj = k->gameObject();
        // Anything sharing the owner's tag is passed over here; the Id test further down catches
        // colliders of the owner that carry another tag.
        if ((owner && obj.tag() == owner->gameObject().tag()) || obj.CompareTag("Bullet")) {
            continue;
        }
        if (BaseCharacter* fighter = FighterOf(obj)) {
            // The first collider found for a fighter settles the distance and the body pushed,
            // since later ones stop here.
            if (std::find(reached.begin(), reached.end(), fighter) != reached.end()) {
                continue;
            }
            reached.push_back(fighter);
            if (fighter->Id() == ownerId) {
                skip = true;
                continue;
            }
            if (obj.CompareTag("Player") && ownerIsBot) {
                ShakeMainCamera(0.2f);
            }
            if (obj.CompareTag("Bot")) {
                if (EnemyController* bot = obj.GetComponent<EnemyController>()) {
                    bot->Atack();
                }
            }
            const float d = glm::distance(centre, obj.transform().position());
            const int amount = AreaDamage(explosionRadius, d, damage);
            // Between two fighters that are not bots no area damage is dealt, but the push below
            // still happens.
            if (ownerIsBot || fighter->isBot()) {
                fighter->Damage(amount);
            }
        } else if (skip) {
            continue;
        }
        Push(*body, centre);
        skip = false;
    }
    if (GameObject* effect = explosionPrefab.Get()) {
        effect->SetActive(true);
    }
    explosed = true;
    // The object stays in the world until the effect ends, so its collider must go now or it would
    // keep making contacts.
    if (Collider* own = GetComponent<Collider>()) {
        own->SetEnabled(false);
    }
    if (AudioSource* source = audioSource.Get()) {
        source->SetClip(explosionClip);
        source->Play();
    }
    // The delay leaves the effect and the explosion sound time to play; only the visible body
    // disappears at once.
    gameObject().world().Destroy(&gameObject(), destroyDelayVFX);
    if (GameObject* body = rocket.Get()) {
        body->SetActive(false);
    }
}

void Missle::Register(TypeBuilder<Missle>& type) {
    type.Inherit<BaseAmmo>()
        .Field("direction", &Missle::direction, "Kept for old templates; nothing reads it.")
        .Field("rocket", &Missle::rocket, "The rocket's visible body, hidden when it explodes.");
}

} // namespace rs
