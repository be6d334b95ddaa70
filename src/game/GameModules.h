#pragma once

#include "platform/app/CommandLine.h"
#include "platform/os/WindowRunner.h"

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
// The window's frame loop; falls back to the headless loop when no window can be had. `hook` runs once
// per frame before the frame (the autopilot's touches).
int RunWindowed(rs::Engine& engine, const rs::CommandLine& options,
                rs::WindowRunner::FrameHook hook = nullptr);
// `--autoplay`: the autopilot plays in a window (or headless with --headless) and prints its summary at
// the end. With --frames it plays that many frames; without, it stops once it has won
// kAutoplayLevels levels (or --levels: that many, or every one) and is back on the merge grid
// (headless: at most kAutoplayFrameCap frames for every kAutoplayLevels levels).
constexpr int kAutoplayLevels = 2;
constexpr int64_t kAutoplayFrameCap = 60 * 60 * 20;
int RunAutoplay(rs::Engine& engine, const rs::CommandLine& options);

} // namespace rs
