#include "team/TeamModule.h"

#include "platform/TypeRegistry.h"
#include "team/BaseCharacter.h"
#include "team/CameraFollow.h"
#include "team/CameraShake.h"
#include "team/CharacterAnimationScript.h"
#include "team/DeathCameraController.h"
#include "team/JoystickUI.h"
#include "team/LookAMainCamera.h"
#include "team/PickableMember.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

namespace rs {

void RegisterTeamTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<BaseCharacter>("BaseCharacter");
    registry.Register<CharacterAnimationScript>("CharacterAnimationScript");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<TeamManager>("TeamManager");
    registry.Register<PickableMember>("PickableMember");
    registry.Register<TeamController>("TeamController");
    registry.Register<JoystickUI>("JoystickUI");
    registry.Register<CameraFollow>("CameraFollow");
    registry.Register<CameraShake>("CameraShake");
    registry.Register<DeathCameraController>("DeathCameraController");
    registry.Register<LookAMainCamera>("LookAMainCamera");
}

} // namespace rs
