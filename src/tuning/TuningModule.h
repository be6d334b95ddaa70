#pragma once

namespace rs {

// Registers TunningManager and PlayerControllerOld (after the team types: PlayerControllerOld
// inherits BaseCharacter's fields).
void RegisterTuningTypes();

} // namespace rs
