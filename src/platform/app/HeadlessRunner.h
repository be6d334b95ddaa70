#pragma once

#include "platform/app/CommandLine.h"
#include "platform/core/ScriptedInput.h"

#include <functional>
#include <optional>

namespace rs {

class Engine;

// The game's frame loop without a window: a fixed frame time (1/60 s, or --frame-time), scripted
// input, and the --scene, --frames, --dump options. Returns the process exit status.
class HeadlessRunner {
public:
    // Called once per frame before the engine runs it (the autopilot feeds its touches here).
    using FrameHook = std::function<void(Engine&, int64_t frame)>;
    static int Run(Engine& engine, const CommandLine& options, FrameHook hook = nullptr);
    // The build index named by --scene (a number or a scene name); -1 (with a logged error) if none.
    static int ResolveScene(const Engine& engine, const std::string& scene);
    // What both frame loops need before their first frame: the input script (--input) and the build
    // index of --scene (-1 = none). Returns 0, or the exit status to stop with (2: bad argument).
    struct Start {
        std::optional<ScriptedInput> script;
        int requestedScene = -1;
    };
    static int Prepare(const Engine& engine, const CommandLine& options, Start& start);
    // Writes the live scene as JSON; false with a logged error when the file cannot be written.
    static bool WriteDump(Engine& engine, const std::string& path);
};

} // namespace rs
