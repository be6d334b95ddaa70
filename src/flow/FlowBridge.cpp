/*
 * Gives the flow code plain functions for reaching the squad, the battle and the towers, so that
 * it need not include their headers. Each call looks up its object or component afresh and keeps
 * no pointer, so a roster or controller replaced between calls does no harm here.
 */
#include "flow/FlowBridge.h"

#include "battle/BattleManager.h"
#include "battle/TowerManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "team/BaseCharacter.h"
#include "team/CameraFollow.h"
#include "team/JoystickUI.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

namespace rs::FlowBridge {

// The two output counts are written only on success; on false they keep the caller's values.
bool BattleBotCounts(World& world, int& initialBotCount, int& currentBotCount) {
    GameObject* object = world.Find("BattleManager");
    BattleManager* battle = object ? object->GetComponent<BattleManager>() : nullptr;
    if (!battle)
        return false;
    initialBotCount = battle->initialBotCount;
    currentBotCount = static_cast<int>(battle->botList.size());
    return true;
}

bool SubscribeAllMembersDied(const Object& owner, std::function<void()> handler, SubscriptionId& id) {
    TeamManager* roster = TeamManager::instance();
    if (!roster)
        return false;
    // Without a roster, `id` stays as the caller passed it, so the return value must be checked
    // before using it.
    id = roster->OnAllMembersDied.Subscribe(owner, std::move(handler));
    return true;
}

void UnsubscribeAllMembersDied(SubscriptionId id) {
    if (TeamManager* roster = TeamManager::instance())
        roster->OnAllMembersDied.Unsubscribe(id);
}

bool ReviveTeam() {
    TeamManager* roster = TeamManager::instance();
    TeamController* steering = TeamController::instance();
    // Both objects are looked up before either is changed, so the squad is never revived while the
    // game-over state stays set for want of a controller.
    if (!roster || !steering)
        return false;
    roster->ReviveDefaultTeam();
    steering->SetGameOver(false);
    return true;
}

int TeamMemberCount() {
    TeamManager* roster = TeamManager::instance();
    return roster ? static_cast<int>(roster->TeamMemberTransforms().size()) : 0;
}

bool TeamWin(const Vec3& finish) {
    TeamController* steering = TeamController::instance();
    if (!steering)
        return false;
    steering->OnWin();
    steering->SetMoveDirection(Vec3{0.0f, 0.0f, -1.0f});
    Transform& squad = steering->transform();
    // Only x and z come from the finish; the squad keeps its own height.
    squad.SetPosition(Vec3{finish.x, squad.position().y, finish.z});
    return true;
}

bool DisableCameraFollow(Camera& camera) {
    CameraFollow* follow = camera.GetComponent<CameraFollow>();
    if (!follow)
        return false;
    follow->SetEnabled(false);
    return true;
}

bool IsPlayerTower(const GameObject& tower) {
    TowerManager* manager = tower.GetComponent<TowerManager>();
    // The tag is read from the owner prefab, not from the tower object itself.
    return manager && manager->ownerPrefab && manager->ownerPrefab->CompareTag("Player");
}

bool RestoreTower(GameObject& tower, int health) {
    TowerManager* manager = tower.GetComponent<TowerManager>();
    if (!manager)
        return false;
    manager->SetTowerHealth(health);
    // The collider is optional: a tower without one still gets its health and counts as restored.
    if (Collider* collider = tower.GetComponent<Collider>())
        collider->SetEnabled(true);
    return true;
}

Component* FindJoystick(const GameObject& object) {
    return object.GetComponent<JoystickUI>();
}

void SubscribeFighterRemovals(const Object& owner, std::function<void(Transform&)> handler) {
    // The event is a static member of BaseCharacter, so this works before any fighter exists.
    BaseCharacter::onRemoveIndicator.Subscribe(owner, std::move(handler));
}

} // namespace rs::FlowBridge
