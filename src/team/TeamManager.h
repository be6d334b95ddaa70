#pragma once

#include "platform/core/Callbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs {

class EnemyController;
class GameObject;
class PlayerController;
class Transform;

// The roster of the player's squad, on the scene object "PlayerTeam". When created it builds one
// member per occupied cell of the saved merge grid (level L from levelPrefabs[L − 1]), gives each a
// follow point (a child "followPoint" of the roster's object, so the formation travels with the squad)
// and lays the points out in rings. Keeps the distance-sorted list of bots within fireRadius
// (enemiesList) from which every member picks its target. Development keys: K removes the first member,
// S adds a level-1 member.
//
// points, TeamMemberTransforms and memberPoints always describe the same members, in joining order.
class TeamManager : public Component {
public:
    using EnemyEntry = std::pair<Ref<EnemyController>, float>;

    // Raised once each time the last member leaves. Listeners added in code run after the calls
    // bound in data (`OnAllMembersDiedCalls`, registered as the field "OnAllMembersDied").
    Event<> OnAllMembersDied;
    Callbacks OnAllMembersDiedCalls;
    float fireRadius = 45.0f;
    float prefabColliderRadius = 0.4f;
    float offsetBetweenWaves = 0.2f;
    std::vector<Ref<GameObject>> levelPrefabs;
    // Bots within fireRadius at the last scan, nearest first.
    std::vector<EnemyEntry> enemiesList;
    float enemyCheckTimerInterval = 0.0f; // seconds between bot scans; 0 scans every frame

    static TeamManager* instance() { return instance_.Get(); }

    const std::vector<Ref<Transform>>& TeamMemberTransforms() const { return teamMemberTransforms; }
    const std::vector<Ref<Transform>>& Points() const { return points; }
    // The member's follow point, or null when `member` is not in the roster.
    Transform* PointOf(const GameObject& member) const;
    bool HasMember(const GameObject& member) const { return PointOf(member) != nullptr; }
    size_t MemberCount() const { return teamMemberTransforms.size(); }
    // Changes whenever a member joins or leaves.
    uint64_t RosterVersion() const { return rosterVersion_; }

    // Adds `member` (which carries a PlayerController) unless it is already in the roster: gives it a
    // follow point, sets its pointToFollow and teamController, enables it and re-lays the formation.
    void AddMember(GameObject& member);
    // Removes `member`, destroys it (after `destroyDelay` seconds of game time) and its follow point (at
    // the end of this frame), raises OnAllMembersDied when the roster is empty and re-lays the
    // formation. A non-member is a logged error and changes nothing.
    void RemoveMember(GameObject& member, float destroyDelay = 0.0f);
    // The entry a member takes when it looks for a target: the nearest bot of enemiesList that nobody
    // attacks (isUnderAttackCount 0), else the nearest one still there; null when none is. Members
    // pick one after another in a step, so the search goes on from where the last one stopped.
    const EnemyEntry* TargetCandidate();
    // A bot's attacker count went down: the next search starts from the nearest bot again.
    void AttackerLeft() { candidateStep_ = -1; }
    // Builds the squad from the grid again at the roster's position and counts a revive.
    void ReviveDefaultTeam();
    // (bot controller, distance to `sourcePoint`, or to the roster when null) for every transform
    // whose object carries an EnemyController, ascending; equal distances keep their order.
    std::vector<EnemyEntry> GetClosestObjects(const std::vector<Transform*>& objects,
                                              const Transform* sourcePoint = nullptr) const;
    // The same into `out`, with `scratch` for the unsorted entries (both keep their storage).
    void GetClosestObjects(const std::vector<Transform*>& objects, const Transform* sourcePoint,
                           std::vector<EnemyEntry>& out, std::vector<EnemyEntry>& scratch) const;

    // Places `positions` (local to the roster, in member order) in rings: [0] at the centre, then
    // ring k of radius offsetBetweenWaves × k holding trunc(r × 2π ÷ (2 × prefabColliderRadius))
    // points at angles 360/n × i (i = 1 … n), as (r sin a, 0, r cos a). A ring of capacity 0 ends the
    // layout: the rest keep their positions.
    static void LayoutFormation(std::vector<Vec3>& positions, float prefabColliderRadius,
                                float offsetBetweenWaves);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<TeamManager>& type);

private:
    // False (after a logged error) when a grid level has no template; the fill stops there.
    bool FillFromGrid();
    // A copy of levelPrefabs[index] made a member; null (after a logged error) without that template.
    GameObject* CreateMember(size_t index);
    void LayoutPoints();
    void ScanForBots();
    void OnBotDied(GameObject& bot);
    void Unsubscribe();

    static inline Ref<TeamManager> instance_;
    std::vector<Ref<Transform>> points;
    std::vector<Ref<Transform>> teamMemberTransforms;
    std::vector<Ref<PlayerController>> memberControllers_; // in step with teamMemberTransforms
    uint64_t rosterVersion_ = 0;
    // TargetCandidate's place in enemiesList: the valid entries before freeCursor_ are attacked and
    // the entries before firstValid_ are gone. Good for one physics step and one list.
    int64_t candidateStep_ = -1;
    uint64_t listVersion_ = 0;
    uint64_t candidateListVersion_ = 0;
    const EnemyEntry* candidateListData_ = nullptr;
    size_t candidateListSize_ = 0;
    size_t freeCursor_ = 0;
    size_t firstValid_ = 0;
    // Kept from scan to scan: a steady battle's scans allocate nothing here.
    std::vector<Collider*> overlapScratch_;
    std::vector<Transform*> botsScratch_;
    std::vector<EnemyEntry> entriesScratch_;
    mutable std::vector<std::pair<float, uint32_t>> sortScratch_;
    std::unordered_map<int32_t, Ref<Transform>> memberPoints; // member object's instance id → its point
    Ref<Transform> teamParentObj;
    float enemyCheckTimer = 0.0f;
    SubscriptionId botDeathSubscription_ = 0;
    SubscriptionId sceneUnloadSubscription_ = 0;
    std::vector<Vec3> layoutScratch_;
};

} // namespace rs
