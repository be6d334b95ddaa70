#pragma once

#include "platform/app/CommandLine.h"

#include <functional>

namespace rs {

class Engine;

// The game's frame loop without a window: a fixed 1/60 s frame time, scripted input, and the
// --scene, --frames, --dump options. Returns the process exit status.
class HeadlessRunner {
public:
    // Called once per frame before the engine runs it (the autopilot feeds its touches here).
    using FrameHook = std::function<void(Engine&, int64_t frame)>;
    static int Run(Engine& engine, const CommandLine& options, FrameHook hook = nullptr);
    // The build index named by --scene (a number or a scene name); -1 (with a logged error) if none.
    static int ResolveScene(const Engine& engine, const std::string& scene);
    // Writes the live scene as JSON; false with a logged error when the file cannot be written.
    static bool WriteDump(Engine& engine, const std::string& path);
};

} // namespace rs
