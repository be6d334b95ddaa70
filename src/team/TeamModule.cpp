/*
 * Enters the squad's component types in the shared type registry, each under a text name with a
 * one-line description. The types cover fighters, the roster, steering, the camera and in-world
 * labels, and they meet here only to be registered. Nothing is created or started by this code.
 */
#include "team/TeamModule.h"

#include "platform/core/TypeRegistry.h"
#include "team/BaseCharacter.h"
#include "team/CameraFollow.h"
#include "team/CameraShake.h"
#include "team/CharacterAnimationScript.h"
#include "team/DamageNumbers.h"
#include "team/DeathCameraController.h"
#include "team/JoystickUI.h"
#include "team/LookAMainCamera.h"
#include "team/PickableMember.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

namespace rs {

// Each call ties a C++ type, given as the template argument, to the name it is registered under.
// The two are separate: renaming a class leaves the string as it was, and changing the string
// alters the registered name without the compiler noticing. A further component type needs both
// its header included above and its own call here.
void RegisterTeamTypes() {
    // Held by reference, so the entries go into the one shared registry and not into a local copy.
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<BaseCharacter>(
        "BaseCharacter",
        "A fighter's health, death sequence and health bar, shared by squad members and bots.");
    registry.Register<CharacterAnimationScript>(
        "CharacterAnimationScript",
        "Drives a fighter model's animator from its movement, shots, hits and death.");
    registry.Register<PlayerController>(
        "PlayerController",
        "A squad member: follows its ring slot, turns to the squad's heading and shoots the nearest bot.");
    registry.Register<TeamManager>(
        "TeamManager", "The squad's roster: members in rings, the bots they can target, the members lost.");
    registry.Register<DamageNumbers>(
        "DamageNumbers", "A small pool of world labels: damage floats up from the fighter hit and fades.");
    registry.Register<PickableMember>(
        "PickableMember",
        "The pick-up trigger of a waiting recruit: the squad touching it recruits the fighter.");
    registry.Register<TeamController>(
        "TeamController", "Steers the squad from the joystick: the squad's centre point, speed and heading.");
    registry.Register<JoystickUI>(
        "JoystickUI",
        "The floating joystick: appears where the finger touches and gives the steering direction.");
    registry.Register<CameraFollow>(
        "CameraFollow",
        "Keeps the main camera behind the steered squad, leading in the direction of travel.");
    registry.Register<CameraShake>("CameraShake", "Jolts the camera for a while (explosions, heavy damage).");
    registry.Register<DeathCameraController>("DeathCameraController",
                                             "Moves the camera to its death view when the squad is lost.");
    registry.Register<LookAMainCamera>(
        "LookAMainCamera", "Turns its object to face the main camera (in-world labels and bars).");
}

} // namespace rs
