#pragma once

namespace rs {

class Engine;

// Registers the component types of the battle game's subsystems (team, weapons, battle, flow, props,
// tuning), bases before derived.
void RegisterGameplayTypes();

} // namespace rs
