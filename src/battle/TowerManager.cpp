/*
 * Runs a tower that keeps an owner beside it, shoots at fighters in reach and takes damage through
 * its health bar. Start chooses the stock or upgraded turret and shell, then spawns the first
 * owner; an owner's death starts a routine that waits and spawns the next, which is subscribed to
 * in turn. Update aims and fires on a cooldown, while TakeDamage lowers the slider that holds the
 * health and, at zero, notifies listeners and the battle manager. The flag fallen_ links
 * TakeDamage with SetTowerHealth, which lifts a fallen tower again.
 */
#include "battle/TowerManager.h"

#include "battle/AISettings.h"
#include "battle/BattleManager.h"
#include "flow/IndicatorManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/particles/BurstEmitter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "team/BaseCharacter.h"
#include "weapons/BaseAmmo.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
// Logs a missing path and returns null, so that callers skip that piece and the rest of the set-up
// goes on.
GameObject* Child(GameObject& root, const char* path) {
    Transform* t = root.transform().Find(path);
    if (!t) {
        Log::Error("TowerManager on '" + root.Path() + "': missing child \"" + path + "\"");
        return nullptr;
    }
    return &t->gameObject();
}

// Turns `object` about the vertical towards `target` at the object's own height.
void TurnAboutVertical(Transform& object, const Vec3& target) {
    const Vec3 from = object.position();
    // Dropping the height difference keeps the turret upright: from (0, 2, 0) to (3, 9, 4) the
    // direction is (3, 0, 4). A target straight above or below leaves no direction to look along,
    // so the rotation stays as it is.
    const Vec3 flat{target.x - from.x, 0.0f, target.z - from.z};
    if (glm::length(flat) > math::kEpsilon) {
        object.SetRotation(math::LookRotation(flat, math::kUp));
    }
}

// Unlike the turn about the vertical, this keeps the height difference, so the object also tips up
// or down towards the target.
void PointAt(Transform& object, const Vec3& target) {
    const Vec3 dir = target - object.position();
    if (glm::length(dir) > math::kEpsilon) {
        object.SetRotation(math::LookRotation(dir, math::kUp));
    }
}
} // namespace

void TowerManager::Start() {
    GameObject& self = gameObject();
    turret = Child(self, "turret");
    // The presence of the key is enough; its stored value is not read. This has to come before the
    // branch below, which acts on isGraded.
    if (Settings::HasKey(kGradedKey)) {
        isGraded = true;
    }
    // The tag of the owner template decides the side, so a graded tower with a "Bot" owner keeps
    // its stock turret, shell and cooldown.
    if (isGraded && ownerPrefab && ownerPrefab->CompareTag("Player")) {
        if (turret) {
            turret->SetActive(false);
        }
        turret = Child(self, "turret 1");
        if (turret) {
            turret->SetActive(true);
        }
        if (auto* mesh = self.GetComponent<MeshRenderer>()) {
            mesh->SetEnabled(false);
        }
        if (GameObject* upgraded = Child(self, "tower_upgrade")) {
            upgraded->SetActive(true);
        }
        if (GameObject* pivot = Child(self, "turret 1/tower_weapon/Bazooka/FirePivot")) {
            firePivot = &pivot->transform();
        }
        // Update and Fire read just weapon and fireCD, so replacing these two switches the tower
        // to the upgraded shot without further checks there.
        weapon = plasma;
        fireCD = gradedCD;
    }
    // Comes after the upgrade branch so that the turret chosen there is the one hidden.
    if (!isAttacking) {
        if (turret) {
            turret->SetActive(false);
        }
        if (GameObject* bar = Child(self, "Healthbar")) {
            if (auto* rect = bar->GetComponent<RectTransform>()) {
                rect->SetAnchoredPosition3D({0.0f, 0.0f, 4.2f});
            }
        }
    }
    battleManager = self.world().FindObjectOfType<BattleManager>();
    // Set after fireCD may have been replaced. The tower starts with a full cooldown, but Update
    // fires only above fireCD, so some frame time must be added before the first shot.
    curCD = fireCD;
    if (turret) {
        // Searched below the chosen turret, so an upgraded tower aims the gun of "turret 1" and
        // not the hidden one.
        if (Transform* gun = turret->transform().Find("tower_weapon/Bazooka")) {
            bazooka = &gun->gameObject();
        } else {
            Log::Error("TowerManager on '" + self.Path() + "': missing child \"" + turret->name +
                       "/tower_weapon/Bazooka\"");
        }
    }
    SpawnOwner();
    if (GameObject* slider = Child(self, "Healthbar/Slider")) {
        healthbar = slider->GetComponent<Slider>();
    }
    if (IndicatorManager* indicators = IndicatorManager::instance()) {
        indicators->AddIndicator(self, Indicators::Tower);
    }
}

// Used for the first owner and for the later ones. It picks a navigation mesh point beside the
// tower, creates the owner there and listens for its death; if no point is found, nothing is
// created and no death can start another attempt.
void TowerManager::SpawnOwner() {
    if (!ownerPrefab) {
        Log::Error("TowerManager on '" + gameObject().Path() +
                   "': no ownerPrefab; the tower stands without owner");
        return;
    }
    // Follows the tower's own rotation: an unrotated tower at the origin searches around (-15, 0,
    // 0).
    const Vec3 beside = transform().position() - 15.0f * transform().right();
    std::optional<Vec3> point;
    for (int attempt = 0; attempt < 100 && !point; ++attempt) {
        point = NavMesh::SamplePosition(beside, 30.0f);
    }
    if (!point) {
        Log::Warning("TowerManager on '" + gameObject().Path() +
                     "': no navigation mesh within 30 units of the spawn point; no owner spawned");
        return;
    }
    GameObject* spawned =
        gameObject().world().Instantiate(*ownerPrefab, *point + Vec3{0.0f, 5.0f, 0.0f}, math::kIdentity);
    if (!spawned) {
        return;
    }
    spawned->name = ownerPrefab->tag();
    // Stored even if the copy has no fighter component, because Update uses it to leave the owner
    // out of its targets.
    owner = spawned;
    baseCaracter = spawned->GetComponent<BaseCharacter>();
    if (BaseCharacter* fighter = baseCaracter.Get()) {
        // The fighter is remembered together with its subscription id, since OnOwnerDeath needs
        // both to unsubscribe from the right event.
        subscribedOwner_ = fighter;
        ownerDeathSub_ = fighter->on_Death.Subscribe(*this, [this] { OnOwnerDeath(); });
        fighter->SetTower(&gameObject());
    } else {
        Log::Error("TowerManager on '" + gameObject().Path() + "': ownerPrefab '" + ownerPrefab->name +
                   "' has no fighter component");
    }
}

void TowerManager::OnOwnerDeath() {
    // The subscription is dropped right after the routine starts, so a further death notice from
    // the same fighter cannot start a second respawn. SpawnOwner subscribes to the next owner.
    StartRoutine(RespawnAfterDelay());
    if (BaseCharacter* dead = subscribedOwner_.Get()) {
        dead->on_Death.Unsubscribe(ownerDeathSub_);
    }
    subscribedOwner_.Reset();
    ownerDeathSub_ = 0;
}

Routine TowerManager::RespawnAfterDelay() {
    co_await WaitForSeconds{spawnDelay};
    // Asks the template for the tag, as the dead owner may already be gone after the delay.
    if (audioSource && ownerPrefab && ownerPrefab->CompareTag("Player")) {
        audioSource->SetClip(autoRespawnSound);
        audioSource->Play();
    }
    SpawnOwner();
}

void TowerManager::Update() {
    pastTimeFromLastAttack += Time::deltaTime();
    // TakeDamage sets the timer back to zero on a hit, so attacksCount covers a run of hits with
    // no pause longer than TowerAttackTimer and is cleared once such a pause occurs.
    if (pastTimeFromLastAttack > static_cast<float>(AISettings::TowerAttackTimer) && attacksCount > 0) {
        pastTimeFromLastAttack = 0.0f;
        attacksCount = 0;
    }

    GameObject* currentOwner = owner.Get();
    Physics::OverlapSphere(transform().position(), kTurretRadius, inReach_, Physics::kAllLayers);
    for (Collider* c : inReach_) {
        GameObject& candidate = c->gameObject();
        // The owner is excluded by identity because it carries one of the two tags itself.
        if (&candidate == currentOwner || !(candidate.CompareTag("Bot") || candidate.CompareTag("Player"))) {
            continue;
        }
        // Shells carry their side's tag but are no targets: a tower that aimed at shells in flight
        // would fire once more for every shell of its own or of a neighbouring tower, each of those
        // shots another target, and the shells would multiply without end.
        if (candidate.GetComponent<BaseAmmo>() != nullptr) {
            continue;
        }
        const Vec3 at = candidate.transform().position();
        // Turret and gun are turned before Fire is called. On an upgraded tower the muzzle is a
        // child of the gun, so its position is right only after these turns.
        if (isAttacking) {
            if (GameObject* t = turret.Get()) {
                TurnAboutVertical(t->transform(), at);
            }
            if (GameObject* gun = bazooka.Get()) {
                PointAt(gun->transform(), at);
            }
        }
        // With a fireCD of 1, a curCD of 1.02 fires and leaves 0.02. The upper clamp limits what a
        // long frame carries over to one cooldown.
        if (curCD > fireCD) {
            Fire(at);
            // The time past the cooldown counts towards the next shot: the same pace at any frame rate.
            curCD = std::clamp(curCD - fireCD, 0.0f, fireCD);
        } else {
            curCD += Time::deltaTime();
        }
    }
}

// A tower that is not attacking still runs through its cooldown in Update, but leaves here without
// shell, sound or flash.
void TowerManager::Fire(const Vec3& target) {
    if (!isAttacking) {
        return;
    }
    Transform* pivot = firePivot.Get();
    if (!pivot || !weapon) {
        Log::Error("TowerManager on '" + gameObject().Path() + "': cannot fire without firePivot and weapon");
        return;
    }
    // Must precede TakeShot, which is given the pivot's rotation as the shell's heading.
    PointAt(*pivot, target);
    // A spare shell of the template flies again if there is one (see BaseAmmo::TakeShot); like a
    // copy, it is active when the template is.
    GameObject* shell = BaseAmmo::TakeShot(*weapon, pivot->position(), pivot->rotation());
    if (shell != nullptr) {
        if (auto* ammo = shell->GetComponent<BaseAmmo>()) {
            // Set before activation, so a shell that was inactive already knows its tower when it
            // is switched on.
            ammo->SetFiredFrom(&gameObject());
        }
        if (weapon->activeSelf()) {
            shell->SetActive(true);
        }
    }
    AudioSystem::Get().PlayOnce(shotClip.path());
    if (BurstEmitter* flash = BurstEmitter::Find("MuzzleFlash")) {
        flash->EmitAt(pivot->position(), pivot->rotation());
    }
}

int TowerManager::TowerHealth() const {
    const Slider* bar = healthbar.Get();
    // The cast cuts off the fraction, so a bar at 0.6 reads as 0 here although TakeDamage does not
    // yet treat it as fallen.
    return bar ? static_cast<int>(bar->value()) : 0;
}

void TowerManager::SetTowerHealth(int value) {
    if (Slider* bar = healthbar.Get()) {
        bar->SetValue(static_cast<float>(value));
    }
    // Undoes what the fall did to the tower itself: the flag and the collider. Setting 0 here
    // moves the bar without the notifications of a fall, which come from TakeDamage.
    if (value > 0 && fallen_) {
        fallen_ = false;
        if (auto* collider = GetComponent<Collider>()) {
            collider->SetEnabled(true);
        }
    }
}

void TowerManager::TakeDamage(int damageAmount) {
    Slider* bar = healthbar.Get();
    if (!bar) {
        Log::Error("TowerManager on '" + gameObject().Path() + "': no \"Healthbar/Slider\"; damage ignored");
        return;
    }
    if (fallen_ && bar->value() <= 0.0f) {
        return; // reported once per fall; a revive (health above 0 again) arms it again
    }
    // A hit of 50 on 30 health gives -20, which counts as a fall and is raised to 0 before it
    // reaches the bar.
    float health = bar->value() - static_cast<float>(damageAmount);
    if (health <= 0.0f) {
        fallen_ = true;
        if (auto* collider = GetComponent<Collider>()) {
            collider->SetEnabled(false);
        }
        GameObject* currentOwner = owner.Get();
        // An enemy tower takes its owner down with it by dealing it all its remaining health. The
        // cash depends on the same condition, so a tower that falls while it has no owner pays
        // nothing.
        if (currentOwner && currentOwner->CompareTag("Bot")) {
            if (auto* fighter = currentOwner->GetComponent<BaseCharacter>()) {
                fighter->Damage(fighter->Health());
            }
            if (CashManager* cash = CashManager::instance()) {
                cash->AddLevelCash(GameManager::cashForDestroyedTower);
            }
        }
        // The bar is written after these calls, so TowerHealth still gives the value from before
        // the hit while they run.
        OnDestroyed.Invoke();
        OnDestroyedCalls.Invoke();
        if (BattleManager* manager = battleManager.Get()) {
            manager->RemoveTower(*this);
        }
        if (IndicatorManager* indicators = IndicatorManager::instance()) {
            indicators->RemoveIndicator(gameObject());
        }
        health = 0.0f;
    }
    bar->SetValue(health);
    // Restarts the pause that Update measures; the blow that fells the tower is counted too.
    pastTimeFromLastAttack = 0.0f;
    ++attacksCount;
}

// The name "OnDestroyed" is bound to OnDestroyedCalls, the calls set up as data; listeners added
// in code use the separate OnDestroyed member, which is invoked first. The turret, gun and health
// bar are not fields here because Start finds them by child path, so renaming those children
// breaks the lookup.
void TowerManager::Register(TypeBuilder<TowerManager>& type) {
    type.Field("ownerPrefab", &TowerManager::ownerPrefab,
               "The owner template spawned 15 m to the tower's left (−x); its tag (\"Bot\" or \"Player\") "
               "decides whose tower it is. Give an enemy tower a StaticBot.")
        .Field("spawnDelay", &TowerManager::spawnDelay,
               "Seconds between the owner's death and the next owner; 3 to 10.", {0})
        .Field("isAttacking", &TowerManager::isAttacking, "Whether the turret shows, aims and fires.")
        .Field("OnDestroyed", &TowerManager::OnDestroyedCalls,
               "Calls made each time the tower's health reaches 0.")
        .Field("weapon", &TowerManager::weapon, "The turret's shell template.")
        .Field("plasma", &TowerManager::plasma, "The shot template of an upgraded player tower.")
        .Field("firePivot", &TowerManager::firePivot, "Where the turret's shots leave it (the muzzle).")
        .Field("fireCD", &TowerManager::fireCD,
               "Seconds between two turret shots; 0.5 to 3 (1 in the stock towers).", {0})
        .Field("gradedCD", &TowerManager::gradedCD,
               "Seconds between two shots of an upgraded player tower; 0.1 to 1.", {0})
        .Field("audioSource", &TowerManager::audioSource, "The sound source of the tower's sounds.")
        .Field("autoRespawnSound", &TowerManager::autoRespawnSound,
               "Heard when the player's tower spawns a new owner.")
        .Field("isGraded", &TowerManager::isGraded,
               "The player tower is upgraded (faster plasma shots); also set when the stored \"isGraded\" "
               "setting exists.")
        .Field("shotClip", &TowerManager::shotClip, "The report of the turret's shot.")
        .Operation("TakeDamage", &TowerManager::TakeDamage);
}

} // namespace rs
