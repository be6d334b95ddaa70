#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rs {

// Everything that survives a restart of the game. The field order is the member order of the save file.
struct SaveData {
    static constexpr std::size_t kGridCells = 9;

    std::int32_t cash = 400;
    // How many levels have been begun, counting from 1.
    std::int32_t actualLevelNumber = 1;
    // Scene index of the battle level being played or coming next.
    std::int32_t lastLevelIndex = 1;
    std::int32_t membersBought = 0;
    // The 3x3 merge grid cell by cell: the level of the unit standing in the cell, 0 or below when empty
    // (both 0 and -1 occur).
    std::array<std::int32_t, kGridCells> gridObjs{0, 0, 0, 0, 1, 0, 0, 0, 0};

    bool operator==(const SaveData&) const = default;
};

} // namespace rs
