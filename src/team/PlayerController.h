#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MaterialRef.h"
#include "team/BaseCharacter.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace rs {

class Collider;
class EnemyController;
class GameObject;
class MeshRenderer;
class TeamController;
class Transform;

// A fighter of the player's squad, or a recruit waiting in the level. A recruit (no follow point when
// created) is kinematic, shows pickableMat, has its body collider off and its pick-up trigger on, and
// this component disabled, so it neither moves nor fights. ChangeToTeamObj makes it a member for good:
// tagged "Player", layer "Team", dynamic. A member (enabled by the roster) closes on its follow point
// every physics step by at most followSpeed (held on the walkable field, and round what stands between
// when that holds it still far from its point), turns to the squad's heading (or toward its point when
// farther than maxDistanceFromPoint), picks a bot from the roster's enemiesList — preferring one whose
// isUnderAttackCount is 0 — turns to it and fires its gun while it is within the roster's fireRadius.
// Its death removes it from the roster; the dead body (with its death effect) stays 2 s. A member that
// leaves, by death or any other removal, first gives back its target's isUnderAttackCount.
class PlayerController : public BaseCharacter {
public:
    // Seconds a dead member's object (hidden model, playing death effect) stays before removal.
    static constexpr float kDeadBodySeconds = 2.0f;
    // The short pulse felt when a member dies (when vibration is on).
    static constexpr int kDeathPulseMs = 40;

    float followSpeed = 0.0f; // world units per physics step
    float rotationSpeed = 0.5f;
    float maxDistanceFromPoint = 5.0f;
    float aimSpeed = 20.0f;
    Ref<MeshRenderer> meshRenderer;
    MaterialRef pickableMat;
    Ref<Collider> bodyCollider;
    Ref<Collider> pickabCollider;
    Ref<GameObject> onPickabFX;
    Ref<GameObject> onBeingPickableFX;

    TeamController* GetTeamController() const;
    void SetTeamController(TeamController* controller);
    Transform* PointToFollow() const { return pointToFollow.Get(); }
    void SetPointToFollow(Transform* point) { pointToFollow = point; }
    GameObject* CurrentDamageTarget() const { return currentDamageTarget.Get(); }
    const MaterialRef& TeamMemberMat() const { return teamMemberMat; }

    // Turns this object into a squad member. `pickableCollider` is the recruit's trigger object (it is
    // destroyed and onPickabFX shown), or null for a member made from the grid (the direct child
    // "PickableCol" is destroyed).
    void ChangeToTeamObj(GameObject* pickableCollider);
    // OnBotDeath listener: a dead current target is let go (its counter is left as it is).
    void OnEnemyKilled(GameObject& enemy);
    // Deactivates the health bar widget's object.
    void HideHealthBar();

    // Nearest transform (not on `excludeMe`) to `sourcePoint` (this member when null); the first of
    // equally near ones; (null, infinity) for none.
    std::pair<Transform*, float> GetClosestObject(const std::vector<Transform*>& objects,
                                                  const GameObject* excludeMe = nullptr,
                                                  const Transform* sourcePoint = nullptr) const;
    // (bot controller, distance) of every transform not on `excludeMe` that carries an EnemyController,
    // ascending; ties keep array order.
    std::vector<std::pair<Ref<EnemyController>, float>>
    GetClosestObjects(const std::vector<Transform*>& objects, const GameObject* excludeMe = nullptr,
                      const Transform* sourcePoint = nullptr) const;

    // Subscribes the death reaction and, for a recruit, applies the waiting look. Init (gun, bar,
    // animation script) runs in Start, once the whole object tree is active.
    void Awake() override;
    void Start() override;
    // Works out this physics step's move, turn and aim from a read-only look at the member, its follow
    // point, the steering and its target, into the member's own plan; FixedUpdate then applies it.
    void PlanStep();
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<PlayerController>& type);

private:
    // Where the member's gun points this step and whether it fires.
    struct Aim {
        GameObject* enemy = nullptr;
        Vec3 position{0.0f};                     // aimed from
        Quat turnedFrom{1.0f, 0.0f, 0.0f, 0.0f}; // the rotation before aiming
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};   // after aiming (the turned rotation when not in range)
        float distance = 0.0f;                   // to the enemy; 0 without one
        bool inRange = false;
        bool fire = false;
        Vec3 enemyPosition{0.0f};
    };
    // One physics step's decision.
    struct StepPlan {
        Transform* point = nullptr;
        Vec3 from{0.0f};
        Quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Vec3 next{0.0f};
        float animationSpeed = 0.0f;
        Aim aim;
    };
    // A member held still by what stands between it and a far point follows the way round for this
    // many physics steps; held means moved less than this share of its step.
    static constexpr int kWayRoundSteps = 50;
    static constexpr float kHeldShare = 0.25f;

    static int64_t CurrentStep();
    // Where this step takes the member from `from` towards `wanted` (its straight step to `point`):
    // held on the field, and round obstacles once the straight step no longer carries it.
    Vec3 WayToPoint(const Vec3& from, const Vec3& wanted, const Vec3& point);
    Aim AimAt(GameObject* enemy, const Vec3& position, const Quat& rotation, float range, float dt) const;
    // Fires and animates as aimed, then lets go of a target out of range and picks the next one.
    void Attack(const Aim& aim);
    void OnDeath();
    void LetGoOfTarget();

    Ref<TeamController> teamController;
    Ref<GameObject> currentDamageTarget;
    Ref<EnemyController> currentTargetController_;
    MaterialRef teamMemberMat;
    std::optional<Vec4> teamMemberColor_; // the body's own tint while the recruit's look is on
    Ref<Transform> pointToFollow;
    SubscriptionId deathSubscription_ = 0;
    SubscriptionId botDeathSubscription_ = 0;
    StepPlan plan_;
    int wayRoundSteps_ = 0; // physics steps left on the way round (see WayToPoint)
};

} // namespace rs
