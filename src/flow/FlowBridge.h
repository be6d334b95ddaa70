#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <functional>

namespace rs {

class Camera;
class Component;
class GameObject;
class Object;
class Transform;
class World;

// The flow module's calls into the squad, battle and camera code, kept in one place. Every call
// checks that the object it needs exists and returns a failure value (false, 0, nullptr) otherwise.
namespace FlowBridge {

// The "BattleManager" object's initialBotCount and current botList size. False when the object or
// its battle controller is missing.
bool BattleBotCounts(World& world, int& initialBotCount, int& currentBotCount);

// Subscribes `handler` to the live roster's OnAllMembersDied; false without a roster.
bool SubscribeAllMembersDied(const Object& owner, std::function<void()> handler, SubscriptionId& id);
void UnsubscribeAllMembersDied(SubscriptionId id);

// When roster and steering exist: ReviveDefaultTeam(), then GameOver = false. False otherwise.
bool ReviveTeam();
// The roster's member count (TeamMemberTransforms); 0 without a roster.
int TeamMemberCount();
// When steering exists: OnWin(), MoveDirection = (0, 0, -1), its object moved to `finish`'s x and z.
bool TeamWin(const Vec3& finish);
// Disables the camera's follow component; false when it has none.
bool DisableCameraFollow(Camera& camera);

// Whether `tower`'s TowerManager spawns an owner tagged "Player".
bool IsPlayerTower(const GameObject& tower);
// TowerHealth = health and the tower's collider enabled again; false when `tower` has no TowerManager.
bool RestoreTower(GameObject& tower, int health);

// The component registered as "JoystickUI" on `object`, or nullptr.
Component* FindJoystick(const GameObject& object);
// Subscribes to the fighters' death-time arrow removal, when the fighter code raises one.
void SubscribeFighterRemovals(const Object& owner, std::function<void(Transform&)> handler);

} // namespace FlowBridge

} // namespace rs
