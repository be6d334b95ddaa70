#include "team/PlayerController.h"

#include "battle/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Vibration.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"
#include "team/CharacterAnimationScript.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"
#include "weapons/BaseWeapon.h"

#include <algorithm>

namespace rs {

namespace {

// Normalised linear interpolation without clamping t, along the shorter arc.
Quat NlerpUnclamped(const Quat& a, Quat b, float t) {
    // A quaternion and its negative are the same rotation; flipping the sign here makes the blend
    // take the shorter way round.
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    const Quat mixed{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                     a.z + (b.z - a.z) * t};
    // A component-wise blend is not of unit length, so it is normalised. If the parts nearly
    // cancel out, dividing would be meaningless and the goal rotation is returned.
    const float length = glm::length(mixed);
    return length > math::kEpsilon ? mixed / length : b;
}

// Euler angles of a rotation in 0 … 360, with readings a hair below 360 (float noise of an upright
// fighter) taken as 0, so that an upright member's angle test does not hinge on rounding.
Vec3 EulerForAngleTest(const Quat& q) {
    Vec3 e = math::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
        // A reading of 359.995 becomes about -0.005, next to 0 instead of a full turn away from
        // it.
        if (e[i] > 359.99f) {
            e[i] -= 360.0f;
        }
    }
    return e;
}

// An empty effect is allowed. Only a ParticleSystem on the effect object itself is started here,
// not one on its children.
void Show(GameObject* effect, bool show) {
    if (effect == nullptr) {
        return;
    }
    effect->SetActive(show);
    if (show) {
        if (auto* particles = effect->GetComponent<ParticleSystem>()) {
            particles->Play();
        }
    }
}

} // namespace

// The member's own reference takes precedence; the shared instance is the fallback, and the result
// can still be null.
TeamController* PlayerController::GetTeamController() const {
    TeamController* controller = teamController.Get();
    return controller != nullptr ? controller : TeamController::instance();
}

void PlayerController::SetTeamController(TeamController* controller) {
    teamController = controller;
}

void PlayerController::Awake() {
    deathSubscription_ = on_Death.Subscribe(*this, [this] { OnDeath(); });
    if (pointToFollow != nullptr) {
        return;
    }
    // A recruit: it waits, motionless and marked, until a squad member touches it.
    if (Rigidbody* body = Rb()) {
        body->SetIsKinematic(true);
    }
    if (Collider* body = bodyCollider.Get()) {
        body->SetEnabled(false);
    }
    if (Collider* pick = pickabCollider.Get()) {
        pick->SetEnabled(true);
    }
    if (MeshRenderer* renderer = meshRenderer.Get()) {
        teamMemberMat = renderer->material();
        if (pickableMat) {
            renderer->SetMaterial(pickableMat);
            // A model part's colour is its renderer's tint, which would paint the recruit's material in
            // the squad's own colour: the waiting look shows its material's colour alone.
            teamMemberColor_ = renderer->color;
            renderer->color = Vec4{1.0f};
        }
    }
    SetEnabled(false);
}

void PlayerController::Start() {
    // The gun sits below the fighter's object; while an object tree is being switched on, the engine
    // wakes the root's components before it marks the children active, so the depth-first search for
    // the gun only succeeds from Start on.
    Init();
}

void PlayerController::ChangeToTeamObj(GameObject* pickableCollider) {
    World& world = gameObject().world();
    if (pickableCollider != nullptr) {
        pickableCollider->SetActive(false);
        world.Destroy(pickableCollider);
        Show(onPickabFX.Get(), true);
    } else {
        if (MeshRenderer* renderer = meshRenderer.Get()) {
            teamMemberMat = renderer->material();
        }
        if (Transform* pick = transform().Find("PickableCol");
            pick != nullptr && pick->parent() == &transform()) {
            // Switched off at once so that its trigger cannot fire before the removal at frame end.
            pick->gameObject().SetActive(false);
            world.Destroy(&pick->gameObject());
        }
    }
    gameObject().SetTag("Player");
    const int teamLayer = Engine::Get().project().LayerIndex("Team");
    if (teamLayer >= 0) {
        gameObject().SetLayer(teamLayer);
    }
    if (Collider* body = bodyCollider.Get()) {
        body->SetEnabled(true);
    }
    if (Rigidbody* body = Rb()) {
        body->SetIsKinematic(false);
    }
    Show(onBeingPickableFX.Get(), false);
    if (onBeingPickableFX != nullptr) {
        onBeingPickableFX->SetActive(false);
    }
    if (botDeathSubscription_ == 0) {
        botDeathSubscription_ =
            EnemyController::SubscribeOnBotDeath(*this, [this](GameObject& bot) { OnEnemyKilled(bot); });
    }
    if (MeshRenderer* renderer = meshRenderer.Get(); renderer != nullptr && teamMemberMat) {
        renderer->SetMaterial(teamMemberMat);
        if (teamMemberColor_) {
            renderer->color = *teamMemberColor_;
        }
    }
}

// Forgets the target if it is the bot that died and ignores other deaths. Unlike LetGoOfTarget, it
// leaves the dead bot's attacker count alone.
void PlayerController::OnEnemyKilled(GameObject& enemy) {
    if (currentDamageTarget.Get() == &enemy) {
        currentDamageTarget.Reset();
        currentTargetController_.Reset();
    }
}

void PlayerController::HideHealthBar() {
    if (Slider* bar = healthbar.Get()) {
        bar->gameObject().SetActive(false);
    }
}

// Changes nothing in the scene and returns the result by value. With no enemy or one beyond range,
// inRange and the rotation passed in are what the caller gets back: not in range, and not turned.
// The distance is three-dimensional, so height counts.
PlayerController::Aim PlayerController::AimAt(GameObject* enemy, const Vec3& position, const Quat& rotation,
                                              float range, float dt) const {
    Aim aim;
    aim.enemy = enemy;
    aim.position = position;
    aim.rotation = rotation;
    aim.turnedFrom = rotation;
    aim.distance = enemy != nullptr ? glm::distance(position, enemy->transform().position()) : 0.0f;
    if (enemy != nullptr && aim.distance <= range) {
        aim.inRange = true;
        aim.enemyPosition = enemy->transform().position();
        Quat look = math::LookRotation(aim.enemyPosition - position, math::kUp);
        // Dropping x and z leaves only the turn about the vertical axis, so the fighter does not
        // lean towards an enemy above or below it. This shortens the quaternion, hence the
        // normalisation that follows.
        look.x = 0.0f;
        look.z = 0.0f;
        const float length = glm::length(look);
        const Quat wanted = length > math::kEpsilon ? look / length : math::kIdentity;
        // Turns by a share of the remaining angle. With a dt of 0.02 and an aimSpeed of 10 the
        // share is 0.2, so a fighter 50° off is 40° off after this step.
        aim.rotation = math::Slerp(rotation, wanted, math::Clamp01(dt * aimSpeed));
        const float off =
            math::SignedAngle(EulerForAngleTest(aim.rotation), EulerForAngleTest(wanted), math::kUp);
        aim.fire = off < 5.0f;
    }
    return aim;
}

void PlayerController::PlanStep() {
    StepPlan& plan = plan_;
    Transform* point = pointToFollow.Get();
    plan.point = point;
    plan.from = transform().position();
    plan.fromRotation = transform().rotation();
    if (point == nullptr) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    const Vec3 position = plan.from;
    const Vec3 target = point->position();
    const Vec3 h{target.x - position.x, 0.0f, target.z - position.z};
    const float dist = glm::length(h);
    const Vec3 dir = math::Normalized(h);
    const float fraction = dist > 0.0f ? math::Clamp01(followSpeed / dist) : 1.0f;
    plan.next = position + (target - position) * fraction;

    Quat rotation = plan.fromRotation;
    const TeamController* steering = GetTeamController();
    const TeamManager* roster = TeamManager::instance();
    const float fireRadius = roster != nullptr ? roster->fireRadius : 45.0f;
    GameObject* enemy = currentDamageTarget.Get();
    const bool engaged =
        enemy != nullptr && glm::distance(position, enemy->transform().position()) <= fireRadius;
    if (!engaged) {
        float heading = 0.0f;
        if (dist > maxDistanceFromPoint) {
            heading = math::Angle(math::kForward, dir);
            if (dir.x < 0.0f) {
                heading = 360.0f - heading;
            }
        } else if (steering != nullptr) {
            heading = steering->Angle();
        }
        const Quat wanted = math::Euler(math::EulerAngles(rotation).x, heading, 0.0f);
        rotation = NlerpUnclamped(rotation, wanted, rotationSpeed * dt);
    }
    plan.animationSpeed = steering != nullptr ? steering->moveCoef : 0.0f;
    // A member with a body moves at the physics step, one without moves now: the aim is taken from
    // where the member will be when it attacks.
    const Vec3 attackFrom = Rb() != nullptr ? position : plan.next;
    plan.aim = AimAt(enemy, attackFrom, rotation, fireRadius, dt);
}

void PlayerController::FixedUpdate() {
    PlanStep();
    if (plan_.point == nullptr) {
        return;
    }
    // A member runs after its point but not through what stands between: it slides along fences,
    // walls and crates and stays on the walkable field (its point may lie beyond a wall the squad's
    // centre runs along).
    plan_.next = WayToPoint(plan_.from, plan_.next, plan_.point->position());
    Rigidbody* body = Rb();
    if (body != nullptr) {
        body->SetVelocity(Vec3{0.0f});
        body->MovePosition(plan_.next);
    } else {
        transform().SetPosition(plan_.next);
    }
    if (CharacterAnimationScript* animation = animationScript.Get()) {
        animation->SetSpeed(plan_.animationSpeed);
    }
    // Turning goes through the body too: a transform write would teleport the body at the physics step
    // and drop the move above.
    Quat rotation = plan_.aim.rotation;
    if (transform().position() != plan_.aim.position) {
        // The body moved the transform at once (no physics world): aim from there.
        const float range = TeamManager::instance() != nullptr ? TeamManager::instance()->fireRadius : 45.0f;
        plan_.aim = AimAt(plan_.aim.enemy, transform().position(), plan_.aim.turnedFrom, range,
                          Time::fixedDeltaTime());
        rotation = plan_.aim.rotation;
    }
    Attack(plan_.aim);
    if (rotation != transform().rotation()) {
        if (body != nullptr) {
            body->MoveRotation(rotation);
        } else {
            transform().SetRotation(rotation);
        }
    }
}

Vec3 PlayerController::WayToPoint(const Vec3& from, const Vec3& wanted, const Vec3& point) {
    const Vec3 held = TeamController::HoldOnField(from, wanted);
    const Vec3 toPoint{point.x - from.x, 0.0f, point.z - from.z};
    const float step = glm::length(Vec3{wanted.x - from.x, 0.0f, wanted.z - from.z});
    if (glm::length(toPoint) <= maxDistanceFromPoint || step <= math::kEpsilon) {
        wayRoundSteps_ = 0;
        return held;
    }
    // Far from its point and held where it stands (pressed into a corner or the tip of a wedge between
    // two obstacles, or head on into a wall): the straight step would hold it there for good, so it
    // takes the shortest way over the field for a while, as the squad's steering does.
    const float moved = glm::length(Vec3{held.x - from.x, 0.0f, held.z - from.z});
    if (moved < step * kHeldShare) {
        wayRoundSteps_ = kWayRoundSteps;
    }
    if (wayRoundSteps_ <= 0) {
        return held;
    }
    --wayRoundSteps_;
    const std::optional<Vec3> corner = NavMesh::NextCorner(from, point, TeamController::kFieldReach);
    if (!corner) {
        return held;
    }
    const Vec3 toCorner{corner->x - from.x, 0.0f, corner->z - from.z};
    const float length = glm::length(toCorner);
    if (length <= math::kEpsilon) {
        return held;
    }
    return TeamController::HoldOnField(from, from + toCorner * (std::min(step, length) / length) +
                                                 Vec3{0.0f, wanted.y - from.y, 0.0f});
}

// Gives the attacker count back and forgets the target. Both references are cleared, so a second
// call subtracts nothing; OnDeath and OnDestroy rely on this, since a dead member passes through
// both.
void PlayerController::LetGoOfTarget() {
    if (EnemyController* bot = currentTargetController_.Get();
        bot != nullptr && currentDamageTarget != nullptr) {
        bot->isUnderAttackCount -= 1;
        if (TeamManager* roster = TeamManager::instance()) {
            roster->AttackerLeft();
        }
    }
    currentDamageTarget.Reset();
    currentTargetController_.Reset();
}

// Works on the aim of the present target first and chooses a target afterwards, so a bot picked
// here is first fired at in a later step. aim.distance still refers to the old target throughout.
void PlayerController::Attack(const Aim& aim) {
    TeamManager* roster = TeamManager::instance();
    const float d = aim.distance;
    if (aim.inRange) {
        if (aim.fire) {
            if (BaseWeapon* gun = weapon.Get()) {
                gun->Fire(aim.enemyPosition);
            }
        }
        if (CharacterAnimationScript* animation = animationScript.Get()) {
            animation->SetAttackAnimation(true, false);
        }
    } else {
        LetGoOfTarget();
    }
    if (roster != nullptr && !roster->enemiesList.empty()) {
        // The choice reads and changes the bots' attacker counts, so it is made here, member after
        // member, in the engine's order.
        const TeamManager::EnemyEntry* candidate = roster->TargetCandidate();
        // Switches when there is no target or the candidate's value is strictly smaller than the
        // present distance: a target at 12 yields to a candidate at 9, but one at 9 is kept.
        if (candidate != nullptr && (currentDamageTarget == nullptr || d > candidate->second)) {
            // The old bot is released before the new one is counted. If both are the same bot, its
            // count drops by one and rises again, ending unchanged.
            LetGoOfTarget();
            EnemyController* bot = candidate->first.Get();
            currentDamageTarget = &bot->gameObject();
            currentTargetController_ = bot;
            bot->isUnderAttackCount += 1;
        }
    }
    // Tested after the choice, so a target lost and replaced within this call does not interrupt
    // the attack animation.
    if (currentDamageTarget == nullptr) {
        if (CharacterAnimationScript* animation = animationScript.Get()) {
            animation->SetAttackAnimation(false, false);
        }
    }
}

void PlayerController::OnDeath() {
    Vibration::Pulse(kDeathPulseMs, 0.7f);
    // A dead member attacks nobody: its bot counts one attacker less, so the others spread their fire.
    LetGoOfTarget();
    if (TeamManager* roster = TeamManager::instance(); roster != nullptr && roster->HasMember(gameObject())) {
        roster->RemoveMember(gameObject(), kDeadBodySeconds);
    } else {
        gameObject().world().Destroy(&gameObject(), kDeadBodySeconds);
    }
    if (BaseWeapon* gun = weapon.Get()) {
        gun->SetEnabled(false);
    }
    if (Rigidbody* body = Rb()) {
        body->SetIsKinematic(true);
    }
    SetEnabled(false);
}

// Returns a null transform with infinite distance if no object qualifies. On equal distances the
// earlier object wins, since only a strictly smaller one replaces it. A null sourcePoint means
// measuring from this fighter.
std::pair<Transform*, float> PlayerController::GetClosestObject(const std::vector<Transform*>& objects,
                                                                const GameObject* excludeMe,
                                                                const Transform* sourcePoint) const {
    const Vec3 source = (sourcePoint != nullptr ? *sourcePoint : transform()).position();
    std::pair<Transform*, float> best{nullptr, std::numeric_limits<float>::infinity()};
    for (Transform* t : objects) {
        if (t == nullptr || &t->gameObject() == excludeMe) {
            continue;
        }
        const float distance = glm::distance(source, t->position());
        if (distance < best.second) {
            best = {t, distance};
        }
    }
    return best;
}

// Lists the objects that carry an EnemyController, nearest first, and leaves out the others.
// Distances 7, 3, 3 come back as 3, 3, 7, with the two equal ones in their input order.
std::vector<std::pair<Ref<EnemyController>, float>>
PlayerController::GetClosestObjects(const std::vector<Transform*>& objects, const GameObject* excludeMe,
                                    const Transform* sourcePoint) const {
    const Vec3 source = (sourcePoint != nullptr ? *sourcePoint : transform()).position();
    std::vector<std::pair<Ref<EnemyController>, float>> result;
    for (Transform* t : objects) {
        if (t == nullptr || &t->gameObject() == excludeMe) {
            continue;
        }
        if (auto* bot = t->gameObject().GetComponent<EnemyController>()) {
            result.emplace_back(Ref<EnemyController>(bot), glm::distance(source, t->position()));
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return result;
}

void PlayerController::OnDestroy() {
    // Removed any other way (the K key, a revive, the scene's end): give the attack count back too.
    LetGoOfTarget();
    // The handlers capture this member, so they have to be removed before it is gone; the zeroed
    // ids record that this has been done.
    if (botDeathSubscription_ != 0) {
        EnemyController::UnsubscribeOnBotDeath(botDeathSubscription_);
        botDeathSubscription_ = 0;
    }
    if (deathSubscription_ != 0) {
        on_Death.Unsubscribe(deathSubscription_);
        deathSubscription_ = 0;
    }
}

void PlayerController::Register(TypeBuilder<PlayerController>& type) {
    type.Inherit<BaseCharacter>()
        .Field("followSpeed", &PlayerController::followSpeed,
               "Metres a member may close on its ring slot per physics step (0.02 s); must be above 0; 0.2 "
               "to 0.6.",
               {0})
        .Field("rotationSpeed", &PlayerController::rotationSpeed,
               "How fast a member turns to the squad's heading when not fighting: share of the turn per "
               "second; 2 to 12.",
               {0})
        .Field("maxDistanceFromPoint", &PlayerController::maxDistanceFromPoint,
               "Metres from its slot beyond which a member faces the slot instead of the heading; 2 to 8.",
               {0})
        .Field("aimSpeed", &PlayerController::aimSpeed,
               "How fast a member turns to its target: share of the turn per second; 10 to 30.", {0})
        .Field("meshRenderer", &PlayerController::meshRenderer,
               "The member's body renderer, drawn in pickableMat while a recruit.")
        .Field("pickableMat", &PlayerController::pickableMat, "The material that marks a waiting recruit.")
        .Field("bodyCollider", &PlayerController::bodyCollider,
               "The member's body collider; off while a recruit.")
        .Field("pickabCollider", &PlayerController::pickabCollider,
               "The recruit's pick-up trigger; on only while a recruit.")
        .Field("onPickabFX", &PlayerController::onPickabFX, "The effect shown when a recruit joins.")
        .Field("onBeingPickableFX", &PlayerController::onBeingPickableFX,
               "The effect around a waiting recruit.")
        .Operation("HideHealthBar", &PlayerController::HideHealthBar);
}

} // namespace rs
