#pragma once

#include "platform/core/InputScript.h"

#include <functional>
#include <optional>
#include <string>

namespace rs {

class Engine;

// Feeds an input script into the engine, frame by frame. Keys are released, and "press" controls
// let go, one frame after they went down.
class ScriptedInput {
public:
    // Where an interface control's centre is on screen; set by the interface module.
    using PressResolver = std::function<std::optional<Vec2>(const std::string& objectPath)>;
    static void SetPressResolver(PressResolver resolver);
    // Where a press on the control at `objectPath` lands (screen pixels), through the resolver.
    static std::optional<Vec2> PressPoint(const std::string& objectPath);

    explicit ScriptedInput(InputScript script) : script_(std::move(script)) {}
    // Applies the events of `frame` (before the engine runs that frame). Returns false when the
    // script asks to quit after this frame.
    bool Apply(int64_t frame, Engine& engine);

private:
    InputScript script_;
    std::vector<KeyCode> releaseKeys_;
    std::optional<Vec2> releasePress_;
};

} // namespace rs
