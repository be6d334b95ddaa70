/*
 * Runs a bot from waking to death. Awake collects its parts, announces the bot, creates its
 * BotStrategy and applies the level scaling. Update asks the strategy for a new global plan at a
 * fixed interval and, once the bot hunts, turns, fires or walks towards a local target found in
 * range or else the global one. Atack lends the body to physics for a short knock-back, which
 * FixedUpdate limits and a routine ends. OnDeath clears the plans, pays the cash, tells the
 * listeners and schedules the object's removal.
 */
#include "battle/EnemyController.h"

#include "battle/AISettings.h"
#include "battle/BattleManager.h"
#include "battle/BotStrategy.h"
#include "flow/IndicatorManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/EffectPool.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "progress/SaveSystem.h"
#include "team/CharacterAnimationScript.h"
#include "weapons/BaseWeapon.h"
#include "weapons/Knife.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace rs {

EnemyController::EnemyController() = default;
EnemyController::~EnemyController() = default;

// The event is shared by the bots, so a handler is passed the bot concerned. The returned id is
// what UnsubscribeOnBotSpawned takes.
SubscriptionId EnemyController::SubscribeOnBotSpawned(const Object& owner, BotHandler handler) {
    return OnBotSpawned.Subscribe(owner, std::move(handler));
}
void EnemyController::UnsubscribeOnBotSpawned(SubscriptionId id) {
    OnBotSpawned.Unsubscribe(id);
}
SubscriptionId EnemyController::SubscribeOnBotDeath(const Object& owner, BotHandler handler) {
    return OnBotDeath.Subscribe(owner, std::move(handler));
}
void EnemyController::UnsubscribeOnBotDeath(SubscriptionId id) {
    OnBotDeath.Unsubscribe(id);
}

// The order of the steps matters: InitFighter finds the health bar that ApplyLevelScaling raises,
// and the BattleManager must be looked up before it is handed to the strategy.
void EnemyController::Awake() {
    navAgent = GetComponent<NavMeshAgent>();
    if (!navAgent) {
        Log::Error("EnemyController on '" + gameObject().Path() +
                   "': no NavMeshAgent on the bot; it will turn and fire but never move");
    }
    InitFighter();
    on_Death.Subscribe(*this, [this] { OnDeath(); });
    if (GameObject* bm = gameObject().world().Find("BattleManager")) {
        battleManager = bm->GetComponent<BattleManager>();
    }
    if (!battleManager) {
        Log::Error("EnemyController on '" + gameObject().Path() +
                   "': no object \"BattleManager\" with a BattleManager; the bot plays without a referee");
    }
    // Announced before the strategy exists and before the level scaling, so a listener that reads
    // the bot right away sees its unscaled health and speeds.
    OnBotSpawned.Invoke(gameObject());

    // Without a SaveSystem the level is 0, and the scaling below then adds nothing.
    const int level = SaveSystem::instance() ? SaveSystem::instance()->Data().actualLevelNumber : 0;
    strategy = std::make_unique<BotStrategy>(battleManager.Get(), this, level);
    if (EnableLog) {
        Log::Info("CurrLevel - " + std::to_string(level));
    }
    ApplyLevelScaling(level);
    if (isStatic) {
        staticPosition = transform().position();
    }
    if (animationScript) {
        animationScript->enemyController = this;
    }
}

void EnemyController::InitFighter() {
    // The engine wakes an object's components before its children count as active, so Init (which
    // takes the first gun on an active object) finds none while a bot's tree is being activated. In
    // that case do Init's three look-ups here, taking the gun from the children that are about to wake.
    const auto& children = transform().children();
    // The first child stands for them all: switched on itself but not yet active in the hierarchy
    // means that the tree is still being activated.
    const bool childrenWaking = !children.empty() && children.front()->gameObject().activeSelf() &&
                                !children.front()->gameObject().activeInHierarchy();
    if (!childrenWaking) {
        Init();
        return;
    }
    Transform* model = transform().Find("Animator");
    animationScript = model ? model->gameObject().GetComponent<CharacterAnimationScript>() : nullptr;
    if (!animationScript) {
        Log::Error("Fighter \"" + gameObject().Path() +
                   "\": no child \"Animator\" with a CharacterAnimationScript; Init stopped");
        // The bot stays in the scene with no weapon and no health bar; Fire, Hit, OnDeath and
        // ApplyLevelScaling test for that before using them.
        return;
    }
    BaseWeapon* gun = gameObject().GetComponentInChildren<BaseWeapon>(true);
    if (!gun) {
        Log::Error("Fighter \"" + gameObject().Path() +
                   "\": no BaseWeapon on the object or below it; Init stopped");
        return;
    }
    weapon = gun;
    // The gun keeps a link back to its bearer, so both sides have to be set together.
    gun->baseCharacter = this;
    if (Transform* bar = transform().Find("Healthbar/Slider")) {
        healthbar = bar->gameObject().GetComponent<Slider>();
    }
}

// Adds to the values in place, so it must run once per bot. Level 10 raises aimSpeed by 10,
// acceleration by 3 and full health by 50.
void EnemyController::ApplyLevelScaling(int level) {
    aimSpeed += static_cast<float>(level);
    const float base = navAgent ? navAgent->acceleration() : 0.0f;
    // Kept in a field rather than set on the agent here; the agent receives it with its first
    // destination.
    defaultAcceleration = base + 0.3f * static_cast<float>(level);
    if (Slider* bar = healthbar.Get()) {
        // The maximum goes up first and the bar is then filled to it: 100 at level 4 becomes 120
        // of 120.
        bar->SetMaxValue(bar->maxValue() + 5.0f * static_cast<float>(level));
        bar->SetValue(bar->maxValue());
    }
}

void EnemyController::Start() {
    if (IndicatorManager* indicators = IndicatorManager::instance()) {
        indicators->AddIndicator(gameObject(), Indicators::Bot);
    }
}

float EnemyController::TurnShare(float speed, float dt) {
    // aimSpeed × frame time at 60 frames a second (as the bots were tuned); at any other rate the
    // share that turns as far in the same time, so a bot faces its target as soon at any frame rate.
    constexpr float kTunedFrame = 1.0f / 60.0f;
    // A speed of 6 gives 0.1 of the remaining turn per tuned frame. At 30 frames a second the
    // formula below gives 1 - 0.9 * 0.9 = 0.19, the same as two tuned frames.
    const float perTunedFrame = std::clamp(speed * kTunedFrame, 0.0f, 1.0f);
    // A speed of 60 or more completes the turn in one step, and a frame of zero length does not
    // turn the bot at all.
    if (perTunedFrame >= 1.0f || dt <= 0.0f) {
        return dt > 0.0f ? perTunedFrame : 0.0f;
    }
    return 1.0f - std::pow(1.0f - perTunedFrame, dt / kTunedFrame);
}

// Makes the same test as Update but adds the current frame time itself, so it gives the right
// answer when asked before this frame's Update has run.
bool EnemyController::RefreshesThisFrame() const {
    return strategy != nullptr &&
           updateTimer + Time::deltaTime() >= static_cast<float>(AISettings::strategyRefreshInterval);
}

void EnemyController::Update() {
    updateTimer += Time::deltaTime();
    const float interval = static_cast<float>(AISettings::strategyRefreshInterval);
    // With an interval of 1, a timer of 1.02 leaves 0.02 for the next wait. After a stall of 5
    // seconds the remainder is capped at 1, so one extra refresh follows in the next frame instead
    // of four.
    if (updateTimer >= interval) {
        // Also runs while the bot sleeps, since the strategy is what switches huntModeActivated
        // on.
        newTarget = strategy->GetDecision(globalTarget.Alive(), &globalTarget);
        // Nothing leaves the current plan in place. Any other action replaces it, even when the
        // new plan has no target.
        if (newTarget.action != Action::Nothing) {
            globalTarget = newTarget;
        }
        // The time past the interval counts towards the next refresh: once a second at any frame rate
        // (frame times that do not add up to the interval exactly would add a frame to every wait).
        updateTimer = std::min(updateTimer - interval, interval);
    }
    // A sleeping bot stops here: it does not aim, fire, walk or change its animation.
    if (!huntModeActivated) {
        return;
    }
    // Comes before the choice below, because it can find a local target or drop one that has moved
    // out of range.
    InRangeRule();

    // A living local target takes precedence; the global plan is followed when there is none.
    if (globalTarget.Alive() && localTarget.Completed()) {
        if (globalTarget.action == Action::AtackCharacter) {
            currentDamageTarget = &globalTarget.target->transform->gameObject();
            AtackBehaviour();
        }
    } else if (localTarget.Alive() && localTarget.action == Action::AtackCharacter) {
        currentDamageTarget = &localTarget.target->transform->gameObject();
        AtackBehaviour();
    }

    // The attack animation is switched on in AtackBehaviour and has to be switched off here, once
    // both plans have run out.
    if (globalTarget.Completed() && localTarget.Completed() && animationScript) {
        animationScript->SetAttackAnimation(false, hasKnife);
    }
    if (animationScript && navAgent) {
        const Vec3 v = navAgent->velocity();
        animationScript->SetSpeed(std::fabs(v.x + v.y + v.z) > 0.05f ? 1.0f : 0.0f);
    }
}

// Looks for a squad member in range when the global plan is not an attack and no local target is
// held, then drops a local target that is too far away. The bot is already hunting at this point,
// so the strategy's gate lets the nearest one through.
void EnemyController::InRangeRule() {
    if (globalTarget.action != Action::AtackCharacter && localTarget.Completed()) {
        std::vector<Transform*>& players = playersScratch_;
        players.clear();
        for (Collider* c : Physics::OverlapSphere(transform().position(), fireRadius, Physics::kAllLayers)) {
            if (c->gameObject().CompareTag("Player")) {
                players.push_back(&c->gameObject().transform());
            }
        }
        const auto closest = strategy->GetClosestObject(players, &gameObject(), nullptr);
        if (closest.first) {
            SetTarget(Action::AtackCharacter, true, closest, false);
        }
    }
    // The search finds colliders that touch the sphere, while this measures to the object's
    // position. With a fireRadius of 12, a member whose collider reaches in to 11.8 but whose
    // position is at 12.2 is picked and dropped again in the same frame.
    if (localTarget.Alive() &&
        glm::distance(localTarget.target->transform->position(), transform().position()) > fireRadius) {
        localTarget.action = Action::Nothing;
        localTarget.target.reset();
    }
}

// Stores a plan in the local or the global slot and sends the agent on its way at once. The pair
// holds the target and its distance, as returned by the strategy's search.
void EnemyController::SetTarget(Action action, bool local, std::pair<Transform*, float> closest,
                                bool collect) {
    Decision decision;
    decision.action = action;
    decision.target = Target{closest.second, closest.first};
    // Collecting means walking right up to the object. A knife bot's value is replaced in
    // SetnavMeshAgentTarget.
    const float stop = collect ? 0.0f : Random::Range(10.0f, fireRadius);
    if (closest.first) {
        SetnavMeshAgentTarget(closest.first->position(), stop, defaultAcceleration);
    }
    (local ? localTarget : globalTarget) = decision;
    if (EnableLog) {
        Log::Info(std::string("New ") + (local ? "local" : "global") + " target: " + ActionName(action) +
                  " " + (closest.first ? closest.first->gameObject().name : std::string()));
    }
}

// Returns whether the agent accepted the destination. A sentry reports true without moving, and a
// bot with no agent reports false.
bool EnemyController::SetnavMeshAgentTarget(const Vec3& position, float stoppingDistance,
                                            float acceleration) {
    if (isStatic) {
        return true;
    }
    if (hasKnife) {
        // A knife bot stops half a metre inside its reach, at 2.5 for a fireRadius of 3, whatever
        // distance the caller asked for. The clamp below keeps a very small radius from giving a
        // negative distance.
        stoppingDistance = fireRadius - 0.5f;
    }
    NavMeshAgent* agent = navAgent.Get();
    if (!agent) {
        return false;
    }
    const bool accepted = agent->SetDestination(position);
    agent->SetStoppingDistance(std::max(0.0f, stoppingDistance));
    // An acceleration of 0 or less leaves the agent's own value as it is.
    if (acceleration > 0.0f) {
        agent->SetAcceleration(acceleration);
    }
    // Remembered even when the agent refuses the point, so AtackBehaviour does not ask for the
    // same place every frame but waits until the target has moved.
    lastDestination_ = position;
    hasDestination_ = true;
    return accepted;
}

// Within fireRadius the bot turns to the target and tries to fire; beyond it the bot walks closer.
// currentDamageTarget must be set first, which Update does just before each call.
void EnemyController::AtackBehaviour() {
    GameObject* target = currentDamageTarget.Get();
    if (!target) {
        return;
    }
    const Vec3 targetPos = target->transform().position();
    Transform& self = transform();
    if (glm::distance(self.position(), targetPos) < fireRadius) {
        Quat goal = math::LookRotation(targetPos - self.position(), math::kUp);
        // Dropping x and z leaves just the turn about the vertical axis, so the bot does not tip
        // over towards a target above or below it.
        goal.x = 0.0f;
        goal.z = 0.0f;
        const Quat turned = math::Slerp(self.rotation(), goal, TurnShare(aimSpeed, Time::deltaTime()));
        self.SetRotation(turned);
        const float gate = math::SignedAngle(math::EulerAngles(turned), math::EulerAngles(goal), math::kUp);
        if (gate < 10.0f) {
            Fire();
        }
        if (animationScript) {
            animationScript->SetAttackAnimation(true, hasKnife);
        }
    } else if (!hasDestination_ || lastDestination_ != targetPos) {
        // The destination we asked for, not the agent's mesh-projected point, which never equals
        // the target's own position and would re-plan the path every frame.
        SetnavMeshAgentTarget(targetPos, Random::Range(3.0f, fireRadius), defaultAcceleration);
    }
}

// Shoots at the target's position with no timing of its own, although it can be called every
// frame; the pace is left to the weapon. Knife bots do their damage in Hit instead.
void EnemyController::Fire() {
    if (hasKnife) {
        return;
    }
    GameObject* target = currentDamageTarget.Get();
    if (target && weapon) {
        weapon->Fire(target->transform().position());
    }
}

// Strikes every "Player" object around the blade, not just currentDamageTarget. The blade needs a
// BoxCollider, since its size sets the reach.
void EnemyController::Hit() {
    BaseWeapon* blade = weapon.Get();
    if (!blade) {
        Log::Error("EnemyController on '" + gameObject().Path() + "': Hit without a weapon");
        return;
    }
    auto* box = blade->GetComponent<BoxCollider>();
    if (!box) {
        Log::Error("EnemyController on '" + gameObject().Path() + "': the knife '" +
                   blade->gameObject().name + "' has no BoxCollider");
        return;
    }
    const auto* knife = dynamic_cast<const Knife*>(blade);
    // A weapon of another type still makes its sound and shows the effect, but its strike has a
    // damage of 0.
    const int damage = knife ? knife->damage : 0;
    // The swing is heard whether or not it lands.
    AudioSystem::Get().PlayOnce(blade->shotClip.path());
    const Vec3 centre = blade->transform().position();
    // The full width of the box serves as the radius, so a box 0.8 wide reaches 0.8 in each
    // direction from the blade.
    const float radius = box->bounds().Size().x;
    for (Collider* c : Physics::OverlapSphere(centre, radius, Physics::kAllLayers)) {
        GameObject& member = c->gameObject();
        if (!member.CompareTag("Player")) {
            continue;
        }
        if (hitPrefab) {
            const Vec3 at = c->ClosestPoint(member.transform().position());
            // The effect waits switched off inside the bot's template; a copy of it is shown.
            float duration = 1.0f;
            // The effect is shown for as long as its particle system lasts, or for 1 second when
            // it has none.
            if (auto* particles = hitPrefab->GetComponentInChildren<ParticleSystem>(true)) {
                duration = particles->duration;
            }
            EffectPool::Show(*hitPrefab, at, math::kIdentity, duration);
        }
        if (auto* fighter = member.GetComponent<BaseCharacter>()) {
            fighter->Damage(damage);
        }
    }
}

// Starts a knock-back. The agent stops moving the object and the body becomes dynamic, so that a
// push can shift the bot for half a second. Sentries and bots marked ignoreForBurst are left where
// they stand.
void EnemyController::Atack() {
    NavMeshAgent* agent = navAgent.Get();
    if (!agent || !agent->isActiveAndEnabled() || ignoreForBurst || isStatic) {
        return;
    }
    agent->SetUpdatePosition(false);
    if (Rigidbody* body = Rb()) {
        body->SetIsKinematic(false);
    }
    // This routine is what gives the body back to the agent; without it the bot would stay under
    // physics.
    StartRoutine(EnableIsKinematicAfterNSec(0.5f));
}

Routine EnemyController::EnableIsKinematicAfterNSec(float secs) {
    // Zero seconds means the next frame rather than at once; OnDeath uses this to end a knock-back
    // that is still running.
    if (secs > 0.0f) {
        co_await WaitForSeconds{secs};
    } else {
        co_await NextFrame{};
    }
    // The agent and the body are looked up after the wait, because either may have gone in the
    // meantime.
    NavMeshAgent* agent = navAgent.Get();
    if (agent && agent->isOnNavMesh()) {
        // The new destination is where the push has left the bot, so the agent does not carry on
        // along its earlier path.
        agent->SetDestination(transform().position());
    }
    if (Rigidbody* body = Rb()) {
        // The body becomes kinematic before the agent takes the position back, so the two do not
        // both move the bot.
        body->SetIsKinematic(true);
    }
    if (agent) {
        agent->SetUpdatePosition(true);
    }
}

void EnemyController::FixedUpdate() {
    Rigidbody* body = Rb();
    NavMeshAgent* agent = navAgent.Get();
    // A kinematic body means that no knock-back is under way, so there is nothing to limit.
    if (!body || !agent || body->isKinematic()) {
        return;
    }
    // A knock-back slides the bot over the ground: a hit low on the body would otherwise lift it (the
    // bots fly without gravity) until the agent takes the body back and snaps it down to the mesh.
    const Vec3 v = body->velocity();
    Vec3 h{v.x, 0.0f, v.z};
    const float len = glm::length(h);
    // Caps the slide at the agent's walking speed and keeps its direction. With a speed of 4, a
    // velocity of (6, 3, 8) becomes (6, 0, 8) with length 10, and is then scaled by 0.4 to (2.4,
    // 0, 3.2).
    if (len > agent->speed()) {
        h *= agent->speed() / len;
    }
    if (h != v) {
        body->SetVelocity(h);
    }
}

// Runs from the bot's own on_Death event, subscribed in Awake. The targets are reset and the
// component disabled so that the fallen bot stops planning and attacking.
void EnemyController::OnDeath() {
    if (CashManager* cash = CashManager::instance()) {
        cash->AddLevelCash(GameManager::cashForEnemyKill);
    }
    StartRoutine(EnableIsKinematicAfterNSec(0.0f));
    localTarget.Reset();
    globalTarget.Reset();
    // Stop is called just on an agent that is active and enabled.
    if (NavMeshAgent* agent = navAgent.Get(); agent && agent->isActiveAndEnabled()) {
        agent->Stop();
    }
    if (weapon) {
        weapon->SetEnabled(false);
    }
    // The removal is delayed, so the object still exists for the listeners told on the next line
    // and stays in the scene for about three seconds.
    gameObject().world().Destroy(&gameObject(), 3.18f);
    OnBotDeath.Invoke(gameObject());
    SetEnabled(false);
}

void EnemyController::OnDestroy() {
    // The strategy holds a plain pointer back to this bot, so it is released together with it.
    // RefreshesThisFrame returns false from then on.
    strategy.reset();
}

// Templates refer to these members by the quoted names, so a renamed C++ member has to keep its
// string. The fields shared by all fighters come from BaseCharacter through Inherit.
void EnemyController::Register(TypeBuilder<EnemyController>& type) {
    type.Inherit<BaseCharacter>()
        .Field("activationRadius", &EnemyController::activationRadius,
               "Metres: the bot sleeps until a squad member comes this close, then hunts for good. Templates "
               "leave it to the level (0 never wakes); levels use 15 to 35, the lead bot a little over its "
               "distance from the start.",
               {0})
        .Field("fireRadius", &EnemyController::fireRadius,
               "Metres: the bot shoots (or strikes) at a squad member within this range and hunts one within "
               "twice it; also sets where it stops. 3 for knife bots, 10 to 24 for gun bots.",
               {0})
        .Field("aimSpeed", &EnemyController::aimSpeed,
               "How fast the bot turns to its target: the share of the remaining turn made per second; 2 to "
               "10 (raised by the level number).",
               {0})
        .Field("speed", &EnemyController::speed,
               "Kept for old templates; the bot walks at its NavMeshAgent's speed.")
        .Field("isStatic", &EnemyController::isStatic,
               "A sentry: never moves, is never knocked back and does not hold the finish shut.")
        .Field("hasKnife", &EnemyController::hasKnife,
               "A melee bot: never shoots, hits with its Knife at the strike moment of its attack animation.")
        .Field("hitPrefab", &EnemyController::hitPrefab,
               "Effect template (with a ParticleSystem) shown where a knife strike lands.")
        .Field("maxWeaponLevel", &EnemyController::maxWeaponLevel,
               "Kept for old templates; nothing reads it.")
        .Field("dodgeResetTimer", &EnemyController::dodgeResetTimer,
               "Seconds; set from the level number when the bot is made (8 below level 10, then 3). Nothing "
               "reads it: leave it out.")
        .Field("isUnderAttackCount", &EnemyController::isUnderAttackCount,
               "How many squad members aim at this bot; kept while playing. Leave it out.")
        .Operation("Atack", &EnemyController::Atack)
        .Operation("Hit", &EnemyController::Hit)
        .Operation("Fire", &EnemyController::Fire);
}

} // namespace rs
