#pragma once

#include "battle/Action.h"
#include "battle/Decision.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace rs {

class BattleManager;
class EnemyController;
class GameObject;
class TeamManager;
class Transform;

// A bot's perception and planning (a plain object owned by its EnemyController). Owns the wake-up
// rule: GetClosestObject switches the bot's hunt mode on, for good, the first time it finds
// something within the bot's activationRadius. Without a "PlayerTeam" roster the strategy sees no
// squad (logged once at construction) and still works for pickups.
class BotStrategy {
public:
    using Closest = std::pair<Transform*, float>;

    BotStrategy(BattleManager* manager, EnemyController* enemyController, int currentLevel);

    // A new plan; `lastDecision` is the bot's current global decision (null when it has none).
    Decision GetDecision(bool globalTargetIsAlive, const Decision* lastDecision);
    // The nearest entry (strictly nearer wins, so the earlier of two equal ones), skipping
    // `excludeMe`, measured from `sourcePoint` or the bot's position. Gated by hunt mode: before the
    // bot wakes only an entry within activationRadius is returned (and wakes it), else (null, inf).
    Closest GetClosestObject(std::span<Transform* const> objects, const GameObject* excludeMe,
                             const Transform* sourcePoint);
    int MyHealth() const;

    Ref<Transform> closestEnemy;
    float closestEnemyDistance;
    Ref<Transform> closestWeapon;
    float closestWeaponDistance;

private:
    void PrepareData();
    // The hunt-mode gate of GetClosestObject, applied to a nearest entry already found.
    Closest HuntGate(Closest nearest) const;
    std::optional<Target> SetTargetByAction(Action action) const;

    Ref<BattleManager> battleManager;
    EnemyController* controller;
    Ref<TeamManager> teamManager;
    Action randomAction = static_cast<Action>(0);
    std::vector<Transform*> scratch_;

    Closest NearestMember(const Vec3& source) const;
};

} // namespace rs
