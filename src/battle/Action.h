#pragma once

#include "platform/core/FieldCodec.h"

#include <cstdint>
#include <utility>

namespace rs {

// What a bot decides to do. Values 0 and 3 have no name; a fresh Decision holds 0.
enum class Action : int32_t {
    AtackCharacter = 1,
    CollectWeapon = 2,
    Dodge = 4,
    Idle = 5,
    Nothing = 6,
};

// The action's name for log lines ("AtackCharacter"); "0"/"3" for the unnamed values.
const char* ActionName(Action action);

template <> struct EnumNames<Action> {
    static constexpr std::pair<Action, const char*> values[] = {
        {Action::AtackCharacter, "AtackCharacter"},
        {Action::CollectWeapon, "CollectWeapon"},
        {Action::Dodge, "Dodge"},
        {Action::Idle, "Idle"},
        {Action::Nothing, "Nothing"},
    };
};

} // namespace rs
