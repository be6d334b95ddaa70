#include "battle/BotStrategy.h"

#include "battle/AISettings.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "team/TeamManager.h"

#include <algorithm>
#include <limits>

namespace rs {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMaxPickupHeight = 12.0f;

[[maybe_unused]] Transform* AsPtr(Transform* t) {
    return t;
}
[[maybe_unused]] Transform* AsPtr(const Ref<Transform>& t) {
    return t.Get();
}
} // namespace

BotStrategy::BotStrategy(BattleManager* manager, EnemyController* enemyController, int currentLevel)
    : closestEnemyDistance(kInf), closestWeaponDistance(kInf), controller(enemyController) {
    GameObject* team = controller->gameObject().world().Find("PlayerTeam");
    teamManager = team ? team->GetComponent<TeamManager>() : nullptr;
    if (!teamManager) {
        Log::Error("BotStrategy of '" + controller->gameObject().Path() +
                   "': no object \"PlayerTeam\" with a TeamManager; the bot sees no squad");
    }
    battleManager = manager;
    const int r = currentLevel <= 10 ? currentLevel / 10 : 1;
    controller->dodgeResetTimer =
        AISettings::MinDodgeTimer + AISettings::DodgeTimer - static_cast<float>(r) * AISettings::DodgeTimer;
}

int BotStrategy::MyHealth() const {
    return controller->Health();
}

BotStrategy::Closest BotStrategy::GetClosestObject(std::span<Transform* const> objects,
                                                   const GameObject* excludeMe,
                                                   const Transform* sourcePoint) {
    const Vec3 source = sourcePoint ? sourcePoint->position() : controller->transform().position();
    Transform* best = nullptr;
    float bestDistance = kInf;
    for (Transform* candidate : objects) {
        if (!candidate || &candidate->gameObject() == excludeMe) {
            continue;
        }
        const float d = glm::distance(source, candidate->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    if (!controller->huntModeActivated) {
        if (bestDistance <= controller->activationRadius) {
            controller->huntModeActivated = true;
            return {best, bestDistance};
        }
        return {nullptr, kInf};
    }
    return {best, bestDistance};
}

void BotStrategy::PrepareData() {
    scratch_.clear();
    if (TeamManager* team = teamManager.Get()) {
        for (const auto& member : team->TeamMemberTransforms()) {
            if (Transform* t = AsPtr(member)) {
                scratch_.push_back(t);
            }
        }
    }
    const auto enemy = GetClosestObject(scratch_, &controller->gameObject(), nullptr);
    closestEnemy = enemy.first;
    closestEnemyDistance = enemy.second;

    scratch_.clear();
    for (GameObject* pickup : controller->gameObject().world().FindGameObjectsWithTag("RocketAmmo")) {
        if (pickup->activeInHierarchy() && pickup->transform().position().y <= kMaxPickupHeight) {
            scratch_.push_back(&pickup->transform());
        }
    }
    const auto pickup = GetClosestObject(scratch_, nullptr, nullptr);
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
    PrepareData();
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
    const float d =
        glm::distance(controller->transform().position(), lastDecision->target->transform->position());
    if (d > 2.0f * controller->fireRadius) {
        decision.action = Action::Idle;
        decision.target = SetTargetByAction(Action::Idle);
    }
    return decision;
}

} // namespace rs
