#pragma once

#include "battle/Action.h"
#include "battle/Target.h"

#include <optional>

namespace rs {

// A bot's plan: an action and, optionally, a target.
struct Decision {
    Action action = static_cast<Action>(0);
    std::optional<Target> target;

    // True when there is no target or the target's object is gone; a decision is alive otherwise.
    bool Completed() const { return !target.has_value() || target->transform == nullptr; }
    bool Alive() const { return !Completed(); }
    void Reset() {
        action = Action::Nothing;
        target.reset();
    }
};

} // namespace rs
