#pragma once

#include "battle/Decision.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/navigation/NavMeshAgent.h"
#include "team/BaseCharacter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rs {

class BattleManager;
class BotStrategy;
class GameObject;
class Transform;

// A computer-controlled opponent ("bot"): a fighter that stays passive until its strategy finds a
// squad member (or rocket-ammo pickup) within activationRadius, then hunts for the rest of its life:
// it refreshes its plan every AISettings::strategyRefreshInterval seconds, reacts to squad members
// within fireRadius, turns towards its target and fires (or strikes with a knife from its attack
// animation's "Hit" event), and walks with its NavMeshAgent. Scaled at creation by the saved level.
//
// Process-wide notifications (payload: the bot's root object). They outlive scenes: subscribe with
// an owner (dropped automatically when the owner is destroyed) AND unsubscribe in OnDestroy and on
// SceneManager::sceneUnloaded(). Handlers run synchronously in subscription order.
//   OnBotSpawned: from the bot's Awake, after the fighter set-up, before the strategy exists and
//                 before the level scaling of its health.
//   OnBotDeath:   from the bot's death step, after its removal was scheduled (3.18 s); the object
//                 still exists while the handlers run.
class EnemyController : public BaseCharacter {
public:
    using BotHandler = std::function<void(GameObject& bot)>;

    float activationRadius = 0.0f;
    float fireRadius = 0.0f;
    float aimSpeed = 0.0f;
    float speed = 0.0f;
    bool isStatic = false;
    bool hasKnife = false;
    Ref<GameObject> hitPrefab;

private:
    bool EnableLog = false;
    Ref<NavMeshAgent> navAgent;
    Ref<GameObject> currentPickupTarget;
    Ref<GameObject> currentDamageTarget;
    float defaultAcceleration = 0.0f;

public:
    bool huntModeActivated = false;

private:
    static inline Event<GameObject&> OnBotDeath;
    static inline Event<GameObject&> OnBotSpawned;

public:
    int maxWeaponLevel = 6;

private:
    Ref<BattleManager> battleManager;
    std::unique_ptr<BotStrategy> strategy;
    float updateTimer = 0.0f;

public:
    float dodgeResetTimer = 0.0f;
    int isUnderAttackCount = 0;

private:
    Decision globalTarget;
    Decision localTarget;
    Decision newTarget;
    Vec3 staticPosition{0.0f, 0.0f, 0.0f};

public:
    EnemyController();
    ~EnemyController() override;

    static SubscriptionId SubscribeOnBotSpawned(const Object& owner, BotHandler handler);
    static void UnsubscribeOnBotSpawned(SubscriptionId id);
    static SubscriptionId SubscribeOnBotDeath(const Object& owner, BotHandler handler);
    static void UnsubscribeOnBotDeath(SubscriptionId id);
    // Live listeners (owner-subscribed ones whose owner is gone are not counted).
    static size_t OnBotSpawnedListenerCount() { return OnBotSpawned.ListenerCount(); }
    static size_t OnBotDeathListenerCount() { return OnBotDeath.ListenerCount(); }

    // Knock-back: called by projectiles, bombs and missiles that hit this bot. Unless the bot is
    // static, ignoreForBurst or its agent is off, hands the body to physics for 0.5 s; meanwhile the
    // physics step caps its ground speed and keeps it on the ground plane (no vertical velocity).
    void Atack();
    // The knife strike, from the attack animation's hit moment (CharacterAnimationScript::Hit).
    void Hit();
    // Fires the gun at currentDamageTarget (a knife bot does nothing).
    void Fire();
    // Adopts a decision (local: the in-range reaction, else the global plan) and sets out for it.
    void SetTarget(Action action, bool local, std::pair<Transform*, float> closest, bool collect);
    // Waits `secs` of game time (0: next frame), then gives the body back to the agent.
    Routine EnableIsKinematicAfterNSec(float secs);

    const Decision& GlobalTarget() const { return globalTarget; }
    const Decision& LocalTarget() const { return localTarget; }
    const Decision& NewTarget() const { return newTarget; }
    GameObject* CurrentDamageTarget() const { return currentDamageTarget.Get(); }
    float DefaultAcceleration() const { return defaultAcceleration; }
    BotStrategy* Strategy() const { return strategy.get(); }
    NavMeshAgent* Agent() const { return navAgent.Get(); }

    // Whether this frame's Update refreshes the plan (the refresh interval runs out).
    bool RefreshesThisFrame() const;
    // The share of the way to its target rotation that a bot turning at `speed` covers in a frame of
    // `dt` seconds: speed × dt at 60 frames a second, and as far in the same time at any other rate.
    static float TurnShare(float speed, float dt);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<EnemyController>& type);

private:
    void InRangeRule();
    void AtackBehaviour();
    bool SetnavMeshAgentTarget(const Vec3& position, float stoppingDistance, float acceleration);
    void OnDeath();
    void InitFighter();
    void ApplyLevelScaling(int level);

    Vec3 lastDestination_{0.0f, 0.0f, 0.0f};
    bool hasDestination_ = false;
    std::vector<Transform*> playersScratch_; // squad members in range, kept from frame to frame
};

} // namespace rs
