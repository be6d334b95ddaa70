#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rs {

// What the primary pointer (the first touch, or mouse button 0) does to interface controls.
struct UiPointerEvent {
    enum class Kind {
        Press,   // went down on `target`
        Drag,    // moved (or stayed) while held after pressing `target`
        Release, // went up after pressing `target`; `inside` tells whether it is still over it
    };
    Kind kind = Kind::Press;
    uint32_t target = 0;
    Vec2 position{0.0f};
    bool inside = false;
};

// Tracks which control owns the primary pointer. A press captures the topmost interactable control
// under the pointer (from the hit test; 0 = none) and keeps it until release, wherever the pointer
// goes; a press that starts on nothing captures nothing for its whole duration. The router never
// consumes the pointer: the game's own steering reads the same touch.
class UiPointerRouter {
public:
    // Returns the control id under a screen point, 0 when none.
    using HitTest = std::function<uint32_t(const Vec2&)>;

    // Once per frame with the pointer's state. Events come out in the order they happened.
    std::vector<UiPointerEvent> Update(bool down, const Vec2& position, const HitTest& hitTest);
    // Forgets the capture without a release event (the control went away or was disabled).
    void Cancel() { captured_ = 0; }

    uint32_t Captured() const { return captured_; }
    bool IsDown() const { return wasDown_; }

private:
    uint32_t captured_ = 0;
    bool wasDown_ = false;
};

} // namespace rs
