#pragma once

#include "platform/core/FieldCodec.h"

#include <utility>

namespace rs {

// The kind of an off-screen arrow.
enum class Indicators { Tower = 0, Bot = 1, Finish = 2 };

template <> struct EnumNames<Indicators> {
    static constexpr std::pair<Indicators, const char*> values[] = {
        {Indicators::Tower, "Tower"}, {Indicators::Bot, "Bot"}, {Indicators::Finish, "Finish"}};
};

} // namespace rs
