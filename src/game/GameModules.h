#pragma once

#include "platform/app/CommandLine.h"

namespace rs {
class Engine;
}

namespace rs {

// Registers every component type of the engine and of the game, once, before anything loads.
void RegisterAllTypes();
// Adds the engine systems (physics, navigation, animation, particles, audio, interface, rendering).
void InstallSystems(rs::Engine& engine);
// `ringsquad save show|reset`.
int RunSaveCommand(const rs::CommandLine& options);
// The window's frame loop; falls back to saying how to run headless when no window can be had.
int RunWindowed(rs::Engine& engine, const rs::CommandLine& options);

} // namespace rs
