/*
 * Finds what a bot can see and turns it into its next plan. GetDecision first runs PrepareData,
 * which measures the nearest squad member and the nearest rocket pickup and passes both through
 * HuntGate, the step that wakes a sleeping bot. It then keeps, renews or drops the target
 * according to the last plan. The pickup list is shared by the bots and rebuilt once per frame,
 * while the squad is read straight from TeamManager.
 */
#include "battle/BotStrategy.h"

#include "battle/AISettings.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <limits>

namespace rs {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
// Compared with the pickup's world height, not its height above the bot: one at y 12 still counts,
// one at 12.5 does not.
constexpr float kMaxPickupHeight = 12.0f;

// The two overloads let Nearest run over plain pointers and over handles with the same loop; a
// handle whose object is gone gives null and is skipped there.
[[maybe_unused]] Transform* AsPtr(Transform* t) {
    return t;
}
[[maybe_unused]] Transform* AsPtr(const Ref<Transform>& t) {
    return t.Get();
}
} // namespace

// The controller must not be null, since it is used straight away; the manager may be, and
// GetDecision tests it before use.
BotStrategy::BotStrategy(BattleManager* manager, EnemyController* enemyController, int currentLevel)
    : closestEnemyDistance(kInf), closestWeaponDistance(kInf), controller(enemyController) {
    GameObject* team = controller->gameObject().world().Find("PlayerTeam");
    teamManager = team ? team->GetComponent<TeamManager>() : nullptr;
    if (!teamManager) {
        Log::Error("BotStrategy of '" + controller->gameObject().Path() +
                   "': no object \"PlayerTeam\" with a TeamManager; the bot sees no squad");
    }
    battleManager = manager;
    // Integer division makes this 0 for levels 0 to 9 and 1 from level 10 on, so the timer is
    // MinDodgeTimer + DodgeTimer at first and plain MinDodgeTimer later.
    const int r = currentLevel <= 10 ? currentLevel / 10 : 1;
    controller->dodgeResetTimer =
        AISettings::MinDodgeTimer + AISettings::DodgeTimer - static_cast<float>(r) * AISettings::DodgeTimer;
}

int BotStrategy::MyHealth() const {
    return controller->Health();
}

namespace {

// The nearest non-null entry not on `excludeMe` (strictly nearer wins), over transforms or handles.
template <typename Range>
std::pair<Transform*, float> Nearest(const Range& objects, const GameObject* excludeMe, const Vec3& source) {
    Transform* best = nullptr;
    float bestDistance = kInf;
    for (const auto& entry : objects) {
        Transform* candidate = AsPtr(entry);
        if (!candidate || &candidate->gameObject() == excludeMe) {
            continue;
        }
        const float d = glm::distance(source, candidate->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return {best, bestDistance};
}

// The active rocket-ammo pickups low enough to reach, gathered once per frame for every bot.
struct PickupSnapshot {
    const World* world = nullptr;
    int64_t frame = -1;
    std::vector<GameObject*> tagged;
    std::vector<Ref<Transform>> reachable; // handles: a snapshot can never dangle
};

const std::vector<Ref<Transform>>& ReachablePickups(const World& world) {
    static PickupSnapshot snapshot;
    // The first bot to ask in a frame rebuilds the list and the others reuse it. The world is part
    // of the key, so a list taken from another world is not reused within the same frame.
    if (snapshot.world != &world || snapshot.frame != Time::frameCount()) {
        snapshot.world = &world;
        snapshot.frame = Time::frameCount();
        world.FindGameObjectsWithTag("RocketAmmo", snapshot.tagged);
        snapshot.reachable.clear();
        for (GameObject* pickup : snapshot.tagged) {
            if (pickup->transform().position().y <= kMaxPickupHeight) {
                snapshot.reachable.emplace_back(&pickup->transform());
            }
        }
    }
    return snapshot.reachable;
}

} // namespace

// Const for the strategy, yet it switches on huntModeActivated in the controller. A distance equal
// to activationRadius wakes the bot, while the infinite distance of an empty search does not.
BotStrategy::Closest BotStrategy::HuntGate(Closest nearest) const {
    if (!controller->huntModeActivated) {
        if (nearest.second <= controller->activationRadius) {
            controller->huntModeActivated = true;
            return nearest;
        }
        return {nullptr, kInf};
    }
    return nearest;
}

BotStrategy::Closest BotStrategy::GetClosestObject(std::span<Transform* const> objects,
                                                   const GameObject* excludeMe,
                                                   const Transform* sourcePoint) {
    const Vec3 source = sourcePoint ? sourcePoint->position() : controller->transform().position();
    return HuntGate(Nearest(objects, excludeMe, source));
}

BotStrategy::Closest BotStrategy::NearestMember(const Vec3& source) const {
    const TeamManager* team = teamManager.Get();
    return team != nullptr ? Nearest(team->TeamMemberTransforms(), &controller->gameObject(), source)
                           : Closest{nullptr, kInf};
}

void BotStrategy::PrepareData() {
    // The roster is read in place and the pickups come from one snapshot per frame: no bot gathers
    // the targets for itself.
    const Vec3 source = controller->transform().position();
    // The order matters, because the first search can open the gate for the second. With a radius
    // of 20, a member at 15 wakes the bot, and a pickup at 40 then passes as well. A pickup at 10
    // with the nearest member at 30 also wakes it, but closestEnemy stays null until the next
    // refresh.
    const Closest enemy = HuntGate(NearestMember(source));
    closestEnemy = enemy.first;
    closestEnemyDistance = enemy.second;

    scratch_.clear();
    for (const Ref<Transform>& handle : ReachablePickups(controller->gameObject().world())) {
        // A pickup switched off earlier in this frame is no longer seen.
        Transform* pickup = handle.Get();
        if (pickup && pickup->gameObject().activeInHierarchy()) {
            scratch_.push_back(pickup);
        }
    }
    const auto pickup = HuntGate(Nearest(scratch_, nullptr, source));
    closestWeapon = pickup.first;
    closestWeaponDistance = pickup.second;
}

std::optional<Target> BotStrategy::SetTargetByAction(Action action) const {
    // One candidate at most per action; infinite distances never qualify.
    std::optional<Target> candidate;
    if (action == Action::CollectWeapon && closestWeapon) {
        candidate = Target{closestWeaponDistance, closestWeapon};
    } else if (action == Action::AtackCharacter && closestEnemy) {
        candidate = Target{closestEnemyDistance, closestEnemy};
    }
    if (candidate && std::isinf(candidate->Distance)) {
        candidate.reset();
    }
    return candidate;
}

Decision BotStrategy::GetDecision(bool globalTargetIsAlive, const Decision* lastDecision) {
    Decision decision;
    decision.action = Action::AtackCharacter;
    // Needed at each refresh, even when the old target is kept, because the gate inside is what
    // wakes a sleeping bot.
    PrepareData();
    // In tower defence the nearest squad member is chosen afresh at each refresh, even while the
    // old target is alive.
    if (battleManager && battleManager->towerDefence) {
        decision.target = SetTargetByAction(Action::AtackCharacter);
    }
    if (!globalTargetIsAlive) {
        decision.action = Action::AtackCharacter;
        decision.target = SetTargetByAction(Action::AtackCharacter);
        return decision;
    }
    if (!lastDecision || lastDecision->action != Action::AtackCharacter || lastDecision->Completed()) {
        return decision;
    }
    // Completed() was ruled out just above, so the target and its transform can be read here.
    const float d =
        glm::distance(controller->transform().position(), lastDecision->target->transform->position());
    // With a fireRadius of 12, a target more than 24 metres away is given up: Idle matches no
    // candidate, so the plan has no target. As its action is not AtackCharacter,
    // EnemyController::InRangeRule may then look for a local target.
    if (d > 2.0f * controller->fireRadius) {
        decision.action = Action::Idle;
        decision.target = SetTargetByAction(Action::Idle);
    }
    return decision;
}

} // namespace rs
