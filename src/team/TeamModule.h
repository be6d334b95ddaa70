#pragma once

namespace rs {

// Registers the fighter base (BaseCharacter, CharacterAnimationScript), then PlayerController,
// TeamManager, PickableMember, TeamController, JoystickUI, CameraFollow, CameraShake,
// DeathCameraController and LookAMainCamera. The team module adds no engine system.
void RegisterTeamTypes();

} // namespace rs
