/*
 * Flies a bomb, decides which contacts set it off and carries out the explosion. Awake prepares
 * the sound and the removal delay, FixedUpdate moves and ages the bomb, and OnTriggerEnter filters
 * contacts before calling Explode. Explode walks the colliders in reach, sorts them by tag through
 * KindOf, finds fighters through FighterOf and scales damage with AreaDamage. The flags held_,
 * explosed_ and removed_ gate flight and contacts, so a bomb in a magazine, one that has exploded
 * and one awaiting removal all stay passive.
 */
#include "weapons/launcher/Bomb.h"

#include "battle/EnemyController.h"
#include "battle/TowerManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "team/BaseCharacter.h"
#include "team/CameraShake.h"
#include "weapons/launcher/LauncherLinks.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>
#include <unordered_map>

namespace rs {

namespace {

enum class TagKind { Other, Rocket, Mark, Player, Bot, Tower };

// Turns the tag into an enum once per collider, so the explosion loop compares strings in one
// place. Tags not listed, "RocketAmmo" among them, become Other.
TagKind KindOf(const std::string& tag) {
    if (tag == "Player") {
        return TagKind::Player;
    }
    if (tag == "Bot") {
        return TagKind::Bot;
    }
    if (tag == "Tower") {
        return TagKind::Tower;
    }
    if (tag == "Rocket") {
        return TagKind::Rocket;
    }
    if (tag == "Mark") {
        return TagKind::Mark;
    }
    return TagKind::Other;
}

// The fighter of a collider's object (or of an ancestor), remembered per object: explosions meet
// the same fighters again and again. An entry is trusted only while its fighter lives on that
// object, so a removed object's address being reused is harmless.
BaseCharacter* FighterOf(GameObject& object) {
    static std::unordered_map<const GameObject*, Ref<BaseCharacter>> cache;
    if (auto it = cache.find(&object); it != cache.end()) {
        BaseCharacter* known = it->second.Get();
        // The ancestor test matters when an object has been moved under another parent: the old
        // fighter is then dropped and searched for anew.
        if (known && object.transform().IsChildOf(known->gameObject().transform())) {
            return known;
        }
    }
    BaseCharacter* fighter = object.GetComponentInParent<BaseCharacter>();
    // Failed searches are not stored, so a fighter component added later is still found.
    if (fighter) {
        // Bounds the memory held for objects long gone. Emptying the whole map costs no more than
        // fresh searches.
        if (cache.size() > 4096) {
            cache.clear();
        }
        cache[&object] = fighter;
    }
    return fighter;
}

} // namespace

// The static damage, explosionRadius, explosionForce and speed are not registered, as they belong
// to all bombs and not to one template.
void Bomb::Register(TypeBuilder<Bomb>& type) {
    type.Field("itselfDestroyTime", &Bomb::itselfDestroyTime,
               "Seconds before the bomb explodes by itself; 1 to 3.", {0})
        .Field("explosionPrefab", &Bomb::explosionPrefab,
               "The explosion effect, a child shown when the bomb explodes.")
        .Field("rocketPrefab", &Bomb::rocketPrefab, "The bomb's visible body, hidden when it explodes.")
        .Field("rb", &Bomb::rb, "The bomb's rigid body; taken when it is made.")
        .Field("launchClip", &Bomb::launchClip, "Heard when the bomb is thrown.")
        .Field("explosionClip", &Bomb::explosionClip, "Heard when it explodes.")
        .Field("audioSource", &Bomb::audioSource, "The sound source of its sounds.")
        .Property("ownerId", &Bomb::OwnerId, &Bomb::SetOwnerId,
                  "Id of the fighter that threw it; set while playing.")
        .Field("botIsOnwer", &Bomb::botIsOnwer, "A bot's bomb (it spares bots).")
        .Field("direction", &Bomb::direction, "Kept for old templates; nothing reads it.")
        .Operation("Explode", &Bomb::Explode);
}

// With radius 5 and damage 50, distance 2 gives 3 * 50 / 5 = 30, distance 6 gives -10 and so 0,
// and a negative distance is capped at 50.
int Bomb::AreaDamage(float distance, float radius, int damageAmount) {
    // Written as a negation so that a NaN radius also returns 0 before the division.
    if (!(radius > 0.0f) || damageAmount <= 0) {
        return 0;
    }
    const float amount = (radius - distance) * static_cast<float>(damageAmount) / radius;
    // Clamped before the conversion so that no float outside the int range is converted.
    const float kept = std::clamp(amount, 0.0f, static_cast<float>(damageAmount));
    return static_cast<int>(kept);
}

void Bomb::Awake() {
    transform().SetParent(nullptr, true);
    if (GameObject* effect = explosionPrefab.Get()) {
        if (auto* particles = effect->GetComponentInChildren<ParticleSystem>(true)) {
            // If no particle system is found the delay stays 0, and Explode requests removal
            // without waiting.
            destroyDelayVFX_ = particles->duration;
        }
    } else {
        Log::Error("Bomb on '" + gameObject().Path() + "': field 'explosionPrefab' is not set");
    }
    if (AudioSource* source = audioSource.Get()) {
        source->SetClip(launchClip);
        if (!launchClip.empty() && source->isActiveAndEnabled()) {
            source->Play();
        }
    } else {
        Log::Error("Bomb on '" + gameObject().Path() + "': field 'audioSource' is not set");
    }
}

void Bomb::FixedUpdate() {
    if (explosed_ || removed_ || held_) {
        return;
    }
    const float step = Time::deltaTime();
    lastPos_ = transform().position();
    transform().SetPosition(lastPos_ + transform().forward() * (speed * step));
    // Age grows only while the bomb flies, because the held_ check above returns first. At the
    // default speed 15 and limit 1.5 the bomb covers about 22.5 units.
    timer_ += step;
    if (timer_ > itselfDestroyTime) {
        // Running out of time skips Explode, so there is no damage or effect. The flag is needed
        // because the object lives until the end of the frame and could otherwise still react to a
        // contact.
        removed_ = true;
        gameObject().world().Destroy(&gameObject());
    }
}

void Bomb::OnTriggerEnter(Collider& other) {
    if (explosed_ || removed_ || held_) {
        return;
    }
    if (other.CompareTag("RocketAmmo") || other.CompareTag("Player")) {
        return;
    }
    // A "Rocket" object without a Bomb on it or above it leaves this null and is treated like any
    // obstacle.
    Bomb* otherBomb = other.CompareTag("Rocket") ? other.gameObject().GetComponentInParent<Bomb>() : nullptr;
    // Bombs of one volley fly close together; without this test they would set each other off.
    if (otherBomb && otherBomb->OwnerId() == ownerId_) {
        return;
    }
    Explode();
    // The contact is mutual, but once this bomb's collider is off the other one may never hear of
    // it: set it off too.
    if (otherBomb && !otherBomb->held()) {
        // This bomb has already marked itself as exploded, so the other's explosion cannot start
        // it again. A held bomb is left in its magazine.
        otherBomb->Explode();
    }
}

void Bomb::Explode() {
    if (explosed_) {
        return;
    }
    const Vec3 centre = transform().position();
    const float radius = explosionRadius;
    CameraShake::ExplosionAt(centre, radius);
    const std::vector<Collider*> hits = Physics::OverlapSphere(centre, std::max(radius, 0.0f));

    // The owner's colliders and tower (and what follows a skipped collider, as the skip marker
    // says) are left alone.
    bool skipMarker = false;
    // Reactions only ask for removals (carried out at the end of the frame): every collider found
    // stays valid through the loop.
    for (Collider* k : hits) {
        if (k == nullptr) {
            continue;
        }
        GameObject& object = k->gameObject();
        const TagKind kind = KindOf(object.tag());
        Rigidbody* body = k->attachedRigidbody();
        // Bombs, this one included, are never pushed. A "Mark" is removed here only when it has no
        // rigid body; one with a body goes on and is pushed like any other object.
        if (body == nullptr || kind == TagKind::Rocket) {
            if (kind == TagKind::Mark) {
                launcher_links::DestroyMark(object);
            }
            continue;
        }

        // Colliders that are not fighters inherit the marker from the one before. After the
        // owner's collider a crate is passed over too, and so is the next, until something is
        // pushed and clears the marker. A fighter starts afresh and is judged by its own Id.
        bool skip = skipMarker;
        if (kind == TagKind::Player || kind == TagKind::Bot) {
            skip = false;
            BaseCharacter* fighter = FighterOf(object);
            if (fighter == nullptr) {
                // Level-data error: pushed like any body, never damaged.
                Log::Warning("Bomb explosion: '" + object.Path() + "' is tagged '" + object.tag() +
                             "' but has no BaseCharacter; pushed only");
            } else if (fighter->Id() == ownerId_) {
                skip = true;
            } else {
                if (kind == TagKind::Player && botIsOnwer) {
                    launcher_links::ShakeMainCamera(0.2f);
                }
                if (kind == TagKind::Bot) {
                    if (auto* bot = dynamic_cast<EnemyController*>(fighter)) {
                        bot->Atack();
                    }
                }
                const float d = glm::length(object.transform().position() - centre);
                const int amount = AreaDamage(d, radius, damage);
                // A bot's bomb damages each fighter that gets here, while any other bomb damages
                // bots only; those spared are still pushed.
                if (botIsOnwer || fighter->isBot()) {
                    fighter->Damage(amount);
                }
            }
        }

        if (kind == TagKind::Tower) {
            TowerManager* tower = object.GetComponentInParent<TowerManager>();
            BaseCharacter* owner = tower ? tower->baseCaracter.Get() : nullptr;
            // The thrower's tower is recognised by its character's Id and, like the thrower, sets
            // the marker for the colliders that follow.
            if (owner && owner->Id() == ownerId_) {
                skipMarker = true;
                continue;
            }
            if (!owner && skip) {
                skipMarker = true;
                continue;
            }
            if (tower) {
                const float d = glm::length(object.transform().position() - centre);
                // With radius 5 and damage 50, a tower 4 units away counts as 1 unit away and
                // takes 40 instead of 10. Nearer than 3 units the distance turns negative and the
                // clamp holds the damage at 50.
                tower->TakeDamage(AreaDamage(d - kTowerDistanceBonus, radius, damage));
            } else {
                Log::Warning("Bomb explosion: '" + object.Path() +
                             "' is tagged 'Tower' but has no TowerManager");
            }
        } else if (skip) {
            skipMarker = true;
            continue;
        }
        body->AddExplosionForce(explosionForce, centre, radius);
        skipMarker = false;
    }

    if (GameObject* effect = explosionPrefab.Get()) {
        effect->SetActive(true);
    }
    // From here on flight, contacts and further Explode calls return early, although the object
    // remains until the effect has played.
    explosed_ = true;
    for (Collider* own : gameObject().GetComponents<Collider>()) {
        own->SetEnabled(false);
    }
    if (GameObject* body = rocketPrefab.Get()) {
        body->SetActive(false);
    }
    if (AudioSource* source = audioSource.Get()) {
        source->SetClip(explosionClip);
        if (!explosionClip.empty() && source->isActiveAndEnabled()) {
            source->Play();
        }
    }
    gameObject().world().Destroy(&gameObject(), destroyDelayVFX_);
}

// Compares with the instance identifier of the hit body's object, not with a fighter's Id. A first
// hit without a rigid body gives false, even if the wanted object stands behind it.
bool Bomb::WillGetIn(int32_t id) const {
    RaycastHit hit;
    if (!Physics::Raycast(transform().position(), transform().forward(), hit)) {
        return false;
    }
    return hit.rigidbody != nullptr && hit.rigidbody->gameObject().GetInstanceID() == id;
}

} // namespace rs
