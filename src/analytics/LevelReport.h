#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rs {

// The level report of a battle level: an ordered list of keyed values of mixed types, built when a
// level starts (the reward settings' first-frame step) and when it ends (the level controller's
// SendFinishEvent). It is sent to no analytics service; WriteToLog shows it in the development log.
// All inputs are given explicitly, so callers read the save record, scene list and battle state.
class LevelReport {
public:
    using Value = std::variant<int32_t, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };

    // The state of the game the report describes.
    struct Level {
        int32_t lastLevelIndex = 0; // the saved level's place in the play order (its scene index without one)
        int32_t actualLevelNumber = 1; // save record: levels begun, from 1
        int32_t sceneCount = 1;        // scenes in the build, the merge grid included
    };
    struct Finish {
        std::string result;              // ResultWin, ResultLose or ResultLeave
        double timeSinceLevelLoad = 0.0; // game seconds since the level's scene was loaded
        float progress = 0.0f;           // 100 for a win, else ProgressRatio(…); may be infinite or NaN
        int32_t reviveClickCount = 0;    // revives in this level
    };

    static constexpr const char* ResultWin = "win";     // finish area reached
    static constexpr const char* ResultLose = "lose";   // restart
    static constexpr const char* ResultLeave = "leave"; // quit or resume with the win screen hidden

    // "level_number" (lastLevelIndex + 1), "level_name" ("<lastLevelIndex + 1>_level"), "level_count"
    // (actualLevelNumber), "level_diff" (the same as text), "level_loop" (LevelLoop), "level_random" 0,
    // "level_type" "normal", "game_mode" "classic".
    static LevelReport Start(const Level& level);
    // The eight start keys, then "result", "time" (whole seconds, truncated), "progress" (float) and
    // "continue" (reviveClickCount).
    static LevelReport End(const Level& level, const Finish& finish);

    // q = actualLevelNumber / sceneCount truncated toward zero; 1 when q < 1, otherwise q + 1. A scene
    // count of 0 or below is a configuration error: logged, and the loop is 1.
    static int32_t LevelLoop(int32_t actualLevelNumber, int32_t sceneCount);
    // initialBotCount / currentBotCount in floats: +infinity with no bot left (NaN when there were none
    // at all), carried as such.
    static float ProgressRatio(int initialBotCount, int currentBotCount);

    bool IsEnd() const { return end_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    // nullptr when the key is absent.
    const Value* Find(std::string_view key) const;

    // One line: "<color=yellow><b>Level report</b></color> (start): level_number=3, level_name=\"3_level\",
    // …"; strings quoted, floats as FormatGeneral ("Infinity" for a ratio with no bot left).
    std::string Text() const;
    // Writes Text() to the log in a development build only.
    void WriteToLog() const;

private:
    void Add(std::string key, Value value) { entries_.push_back({std::move(key), std::move(value)}); }

    std::vector<Entry> entries_;
    bool end_ = false;
};

} // namespace rs
