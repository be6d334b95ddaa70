/*
 * Keeps the squad's roster in step with its formation and its list of targets. Awake builds
 * members from the saved grid through FillFromGrid, CreateMember and AddMember, and each join or
 * departure ends in LayoutPoints, which re-places the follow points in rings. Update rescans for
 * bots on a timer and rewrites enemiesList in order of distance; TargetCandidate then hands out
 * entries from it, while OnBotDied takes dead bots out between scans. The roster vectors share one
 * index per member, so they must grow and shrink together. listVersion_ must go up with each
 * change to enemiesList, because the search cursors of TargetCandidate are positions in that list.
 */
#include "team/TeamManager.h"

#include "battle/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "progress/SaveSystem.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"

#include <algorithm>
#include <cmath>

namespace rs {

// Fills the centre first, then rings outward until no points remain. With a collider radius of
// 0.75 and a spacing of 1.5, ring 1 holds trunc(6.28) = 6 and ring 2 holds 12, so ten points
// become one at the centre, six on ring 1 and three on ring 2.
void TeamManager::LayoutFormation(std::vector<Vec3>& positions, float colliderRadius, float waveOffset) {
    const int count = static_cast<int>(positions.size());
    if (count == 0) {
        return;
    }
    positions[0] = Vec3{0.0f};
    int remaining = count - 1;
    int ring = 1;
    while (remaining > 0) {
        const float radius = waveOffset * static_cast<float>(ring);
        const float capacityF = radius * 6.2831855f / (2.0f * colliderRadius);
        // A zero or negative spacing gives no finite capacity: treat it as an empty ring.
        const int capacity = std::isfinite(capacityF) && capacityF > 0.0f ? static_cast<int>(capacityF) : 0;
        // The outermost ring may be only partly filled. Its points are spread over the full circle
        // instead of being packed at one side: three points on a ring for twelve stand at 120, 240
        // and 360 degrees.
        const int n = std::min(remaining, capacity);
        if (n == 0) {
            return;
        }
        // Index of this ring's first point. With ten points and three remaining it is 7, just
        // after the centre and the six of ring 1.
        const int first = count - remaining;
        const float step = 360.0f / static_cast<float>(n);
        for (int i = 1; i <= n; ++i) {
            const float a = step * static_cast<float>(i) * 0.017453292f;
            positions[static_cast<size_t>(first + i - 1)] =
                Vec3{radius * std::sin(a), 0.0f, radius * std::cos(a)};
        }
        // Subtracting the whole capacity takes the count to zero or below on a partly filled ring,
        // which ends the loop; 3 − 12 gives −9.
        remaining -= capacity;
        ++ring;
    }
}

Transform* TeamManager::PointOf(const GameObject& member) const {
    auto it = memberPoints.find(member.GetInstanceID());
    return it != memberPoints.end() ? it->second.Get() : nullptr;
}

void TeamManager::Awake() {
    // A second roster destroys its own object and leaves before subscribing, so the live instance
    // keeps its place and OnDestroy of the extra one finds both subscription ids at 0.
    if (TeamManager* live = instance_.Get(); live != nullptr && live != this) {
        gameObject().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    // Must be set before the fill: CreateMember takes the spawn position and rotation from it, and
    // AddMember hangs the follow points under it.
    teamParentObj = &transform();
    if (!FillFromGrid()) {
        return;
    }
    if (teamMemberTransforms.empty()) {
        Log::Error("There is no teammates in the team!");
    }
    botDeathSubscription_ =
        EnemyController::SubscribeOnBotDeath(*this, [this](GameObject& bot) { OnBotDied(bot); });
    // The bot-death listener captures this roster, so it is dropped as soon as a scene unloads,
    // without waiting for OnDestroy.
    sceneUnloadSubscription_ = SceneManager::sceneUnloaded().Subscribe(*this, [this](int) { Unsubscribe(); });
}

// Appends one member per occupied cell, in cell order, so the first occupied cell takes the centre
// of an empty formation. Members made before a missing template is met stay in the roster even
// though the result is false.
bool TeamManager::FillFromGrid() {
    SaveSystem* save = SaveSystem::instance();
    if (save == nullptr) {
        Log::Error(gameObject().Path() +
                   ": TeamManager needs the save record (no SaveSystem) to build the squad");
        return false;
    }
    // A battle started without a visit to the grid (a level given on the command line) fits the
    // saved grid to the squad's templates as the grid does.
    if (const std::string change =
            SaveSystem::FitGridToUnits(save->Data(), static_cast<int>(levelPrefabs.size()));
        !change.empty()) {
        Log::Warning(gameObject().Path() + ": " + change);
    }
    const auto grid = save->Data().gridObjs; // a copy: building members must not see grid edits
    for (size_t cell = 0; cell < grid.size(); ++cell) {
        const int level = grid[cell];
        // Zero or less marks an empty cell. Levels count from 1 and templates from 0, so a level-3
        // cell uses levelPrefabs[2].
        if (level <= 0) {
            continue;
        }
        if (CreateMember(static_cast<size_t>(level - 1)) == nullptr) {
            Log::Error(gameObject().Path() + ": TeamManager.levelPrefabs has no template for level " +
                       std::to_string(level) + " (grid cell " + std::to_string(cell) +
                       "); the squad fill stops");
            return false;
        }
    }
    return true;
}

GameObject* TeamManager::CreateMember(size_t index) {
    GameObject* prefab = index < levelPrefabs.size() ? levelPrefabs[index].Get() : nullptr;
    if (prefab == nullptr) {
        return nullptr;
    }
    Transform* parent = teamParentObj.Get();
    const Vec3 position = parent != nullptr ? parent->position() : Vec3{0.0f};
    const Quat rotation = parent != nullptr ? parent->rotation() : math::kIdentity;
    const bool wasActive = prefab->activeSelf();
    // The template is switched off while it is copied so that the copy starts inactive and can get
    // its follow point and controllers before it is activated. Each way out after this must
    // restore wasActive, or the template would stay switched off.
    prefab->SetActive(false);
    GameObject* copy = gameObject().world().Instantiate(*prefab, position, rotation, nullptr);
    if (copy == nullptr) {
        prefab->SetActive(wasActive);
        return nullptr;
    }
    if (auto* member = copy->GetComponent<PlayerController>()) {
        member->ChangeToTeamObj(nullptr);
        AddMember(*copy);
    } else {
        Log::Error(prefab->name + ": member template has no PlayerController");
    }
    copy->SetActive(true);
    prefab->SetActive(wasActive);
    return copy;
}

// Joins the member to all roster containers in one go. The new entry goes last, so those already
// in the squad keep their index and their place in the order.
void TeamManager::AddMember(GameObject& member) {
    if (HasMember(member)) {
        return;
    }
    auto* controller = member.GetComponent<PlayerController>();
    if (controller == nullptr) {
        Log::Error(member.Path() + ": cannot join the squad without a PlayerController");
        return;
    }
    Transform* parent = teamParentObj.Get() != nullptr ? teamParentObj.Get() : &transform();
    GameObject& point = gameObject().world().CreateObject("followPoint", parent);
    // Starting at the centre matters when the layout ends early on a ring of capacity 0: a point
    // not reached there keeps this position.
    point.transform().SetLocalPosition(Vec3{0.0f});
    controller->SetPointToFollow(&point.transform());
    controller->SetTeamController(TeamController::instance());
    controller->SetEnabled(true);
    points.emplace_back(&point.transform());
    teamMemberTransforms.emplace_back(&member.transform());
    memberControllers_.emplace_back(controller);
    ++rosterVersion_;
    memberPoints.emplace(member.GetInstanceID(), &point.transform());
    LayoutPoints();
}

// The roster forgets the member at once, even when destroyDelay keeps its object in the world for
// a while. Those behind it move up one index and so may change ring: with eight members, removing
// the first brings the second to the centre and the eighth from ring 2 to ring 1.
void TeamManager::RemoveMember(GameObject& member, float destroyDelay) {
    auto it = memberPoints.find(member.GetInstanceID());
    if (it == memberPoints.end()) {
        Log::Error(member.Path() + ": RemoveMember of an object that is not in the squad");
        return;
    }
    Transform* point = it->second.Get();
    World& world = gameObject().world();
    world.Destroy(&member, destroyDelay);
    if (point != nullptr) {
        world.Destroy(&point->gameObject());
    }
    const size_t index = static_cast<size_t>(
        std::find_if(teamMemberTransforms.begin(), teamMemberTransforms.end(),
                     [&](const Ref<Transform>& t) { return t.Get() == &member.transform(); }) -
        teamMemberTransforms.begin());
    // The same index is erased from all three vectors; erasing from only one would pair later
    // members with someone else's point or controller.
    if (index < teamMemberTransforms.size()) {
        teamMemberTransforms.erase(teamMemberTransforms.begin() + static_cast<std::ptrdiff_t>(index));
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
        memberControllers_.erase(memberControllers_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Done before the listeners run: one that adds members could rehash the map and make this
    // iterator invalid. It also lets listeners see a roster that is already empty.
    memberPoints.erase(it);
    ++rosterVersion_;
    if (teamMemberTransforms.empty()) {
        OnAllMembersDiedCalls.Invoke();
        OnAllMembersDied.Invoke();
    }
    LayoutPoints();
}

// Adds to the roster without clearing it, so members still present stay alongside the new ones.
void TeamManager::ReviveDefaultTeam() {
    FillFromGrid();
    if (SaveSystem* save = SaveSystem::instance()) {
        save->reviveClickCount += 1;
    }
}

void TeamManager::LayoutPoints() {
    const size_t count = points.size();
    if (count == 0) {
        return;
    }
    // The current positions are copied in first because LayoutFormation may leave some untouched,
    // and those must be written back unchanged. A point that no longer exists still takes up its
    // slot, so the others keep their indices.
    layoutScratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        Transform* p = points[i].Get();
        layoutScratch_[i] = p != nullptr ? p->localPosition() : Vec3{0.0f};
    }
    LayoutFormation(layoutScratch_, prefabColliderRadius, offsetBetweenWaves);
    for (size_t i = 0; i < count; ++i) {
        if (Transform* p = points[i].Get()) {
            p->SetLocalPosition(layoutScratch_[i]);
        }
    }
}

std::vector<TeamManager::EnemyEntry> TeamManager::GetClosestObjects(const std::vector<Transform*>& objects,
                                                                    const Transform* sourcePoint) const {
    std::vector<EnemyEntry> result;
    std::vector<EnemyEntry> scratch;
    GetClosestObjects(objects, sourcePoint, result, scratch);
    return result;
}

// `out` and `scratch` must be different vectors, since `out` is cleared while `scratch` is still
// being read. Distances 5, 3, 5 sort as (3, 1), (5, 0), (5, 2), so the second object comes first
// and the tied ones keep their order. The shared sortScratch_ means calls on one roster must not
// run at the same time, although the method is const.
void TeamManager::GetClosestObjects(const std::vector<Transform*>& objects, const Transform* sourcePoint,
                                    std::vector<EnemyEntry>& out, std::vector<EnemyEntry>& scratch) const {
    const Vec3 source = (sourcePoint != nullptr ? *sourcePoint : transform()).position();
    // Sorted by (distance, place in `objects`): the order of a stable sort, without the buffer that
    // one takes from the heap. The place rides in the entry's second half while sorting.
    scratch.clear();
    for (Transform* t : objects) {
        if (t == nullptr) {
            continue;
        }
        // A "Bot" collider without a bot controller cannot be a target: it is left out.
        if (auto* bot = t->gameObject().GetComponent<EnemyController>()) {
            scratch.emplace_back(Ref<EnemyController>(bot), glm::distance(source, t->position()));
        }
    }
    sortScratch_.clear();
    for (size_t i = 0; i < scratch.size(); ++i) {
        sortScratch_.emplace_back(scratch[i].second, static_cast<uint32_t>(i));
    }
    std::sort(sortScratch_.begin(), sortScratch_.end());
    out.clear();
    for (const auto& [distance, index] : sortScratch_) {
        out.push_back(scratch[index]);
    }
}

void TeamManager::ScanForBots() {
    botsScratch_.clear();
    Physics::OverlapSphereTagged(transform().position(), fireRadius, "Bot", "", overlapScratch_);
    for (Collider* c : overlapScratch_) {
        if (c != nullptr) {
            botsScratch_.push_back(&c->transform());
        }
    }
    GetClosestObjects(botsScratch_, &transform(), enemiesList, entriesScratch_);
    // Raised even when the same bots are found, because their order may have changed and the old
    // cursors would then point at other entries.
    ++listVersion_;
}

// Finding a bot does not move the cursor past it; the caller's raising of isUnderAttackCount does
// that on the next call. With nearest-first bots A (attacked), B and C (both free), successive
// attackers get B, then C, then A again. The pointer leads into enemiesList, so it must not be
// kept past a scan or a bot's death.
const TeamManager::EnemyEntry* TeamManager::TargetCandidate() {
    Engine* engine = Engine::Current();
    const int64_t step = engine != nullptr ? static_cast<int64_t>(engine->time().fixedStepCount) : 0;
    const size_t count = enemiesList.size();
    // enemiesList is public, so its storage address and size are compared as well as the version;
    // they catch a reallocation or resize that did not raise listVersion_. AttackerLeft forces
    // this branch by setting the stored step to −1.
    if (candidateStep_ != step || candidateListVersion_ != listVersion_ ||
        candidateListData_ != enemiesList.data() || candidateListSize_ != count) {
        candidateStep_ = step;
        candidateListVersion_ = listVersion_;
        candidateListData_ = enemiesList.data();
        candidateListSize_ = count;
        freeCursor_ = 0;
        firstValid_ = 0;
    }
    // Bots only go (never come back) and a count only goes up within a step unless AttackerLeft says
    // otherwise, so both places only move forward.
    while (firstValid_ < count && enemiesList[firstValid_].first.Get() == nullptr) {
        ++firstValid_;
    }
    if (firstValid_ >= count) {
        return nullptr;
    }
    freeCursor_ = std::max(freeCursor_, firstValid_);
    while (freeCursor_ < count) {
        const EnemyController* bot = enemiesList[freeCursor_].first.Get();
        if (bot != nullptr && bot->isUnderAttackCount == 0) {
            return &enemiesList[freeCursor_];
        }
        ++freeCursor_;
    }
    // Every bot still there is already attacked, so the nearest one is shared.
    return &enemiesList[firstValid_];
}

void TeamManager::Update() {
    // K wins over S: when both go down in the same frame, only the removal happens.
    const bool removePressed = Input::GetKeyDown(KeyCode::K);
    if (removePressed) {
        if (!teamMemberTransforms.empty()) {
            if (Transform* first = teamMemberTransforms.front().Get()) {
                RemoveMember(first->gameObject());
            }
        }
    } else if (Input::GetKeyDown(KeyCode::S)) {
        if (CreateMember(0) == nullptr) {
            Log::Error(gameObject().Path() + ": TeamManager.levelPrefabs has no level-1 template to add");
        }
    }
    // At most one scan runs per frame, and the clamp limits the backlog to one more. With an
    // interval of 0.1 and a timer at 0.5, the remainder 0.4 becomes 0.1, so the next frame scans
    // again and the rest is dropped.
    if (enemyCheckTimer >= enemyCheckTimerInterval) {
        ScanForBots();
        // The time past the interval counts towards the next scan: the same pace at any frame rate.
        enemyCheckTimer =
            std::clamp(enemyCheckTimer - enemyCheckTimerInterval, 0.0f, enemyCheckTimerInterval);
    }
    enemyCheckTimer += Time::deltaTime();
}

// Erasing keeps the remaining entries in distance order, so no new scan is needed. The version
// must still go up, as later entries have moved down by one.
void TeamManager::OnBotDied(GameObject& bot) {
    auto it = std::find_if(enemiesList.begin(), enemiesList.end(), [&](const EnemyEntry& e) {
        EnemyController* c = e.first.Get();
        return c != nullptr && &c->gameObject() == &bot;
    });
    if (it != enemiesList.end()) {
        enemiesList.erase(it);
        ++listVersion_;
    }
}

// Runs on scene unload and again from OnDestroy; setting the id to 0 makes the second call do
// nothing.
void TeamManager::Unsubscribe() {
    if (botDeathSubscription_ != 0) {
        EnemyController::UnsubscribeOnBotDeath(botDeathSubscription_);
        botDeathSubscription_ = 0;
    }
}

void TeamManager::OnDestroy() {
    Unsubscribe();
    if (sceneUnloadSubscription_ != 0) {
        SceneManager::sceneUnloaded().Unsubscribe(sceneUnloadSubscription_);
        sceneUnloadSubscription_ = 0;
    }
}

// The spacing defaults in code are not those the levels use: 0.4 and 0.2 give ring 1 room for
// trunc(1.57) = 1 member, against 6 with 0.75 and 1.5.
void TeamManager::Register(TypeBuilder<TeamManager>& type) {
    type.Field("OnAllMembersDied", &TeamManager::OnAllMembersDiedCalls,
               "Calls made when the last squad member is down.")
        .Field("fireRadius", &TeamManager::fireRadius,
               "Metres within which the squad looks for bots to shoot; 20 to 60.", {0})
        .Field("prefabColliderRadius", &TeamManager::prefabColliderRadius,
               "Half the room one member needs on a ring, metres; 0.75 in every level (smaller crowds the "
               "squad, and the look test fails).",
               {0})
        .Field("offsetBetweenWaves", &TeamManager::offsetBetweenWaves,
               "Metres from one ring of the formation to the next; 1.5 in every level.", {0})
        .Field("levelPrefabs", &TeamManager::levelPrefabs,
               "Member templates: entry L − 1 is the level-L member (Member_1 to Member_6).")
        .Field("enemyCheckTimerInterval", &TeamManager::enemyCheckTimerInterval,
               "Seconds between two scans for bots in range; 0.1 to 0.5 (0 scans every frame).", {0})
        .Operation("ReviveDefaultTeam", &TeamManager::ReviveDefaultTeam);
}

} // namespace rs
