/*
 * Lists the weapon kinds and pairs each value with its text name through the EnumNames
 * specialisation.
 */
#pragma once

#include "platform/core/FieldCodec.h"

namespace rs {

enum class WeaponType { Empty = 0, Rocket = 1, Bomb = 2 };

template <> struct EnumNames<WeaponType> {
    static constexpr std::pair<WeaponType, const char*> values[] = {
        {WeaponType::Empty, "Empty"}, {WeaponType::Rocket, "Rocket"}, {WeaponType::Bomb, "Bomb"}};
};

} // namespace rs
