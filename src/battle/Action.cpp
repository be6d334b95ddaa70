/*
 * Finds an action's log name by scanning its EnumNames table; a value missing there prints as "0",
 * except 3.
 */
#include "battle/Action.h"

namespace rs {

const char* ActionName(Action action) {
    for (const auto& [value, name] : EnumNames<Action>::values) {
        if (value == action) {
            return name;
        }
    }
    return static_cast<int32_t>(action) == 3 ? "3" : "0";
}

} // namespace rs
