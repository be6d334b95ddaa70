#pragma once

#include "analytics/AnalyticParameters.h"

#include <cstdint>
#include <string>

namespace rs {

// The level events. Each builds a new event with the parameters "Number" (integer) then "State"
// (string) and sends it through a new FirebaseAnalyticAdapter (no AnalyticSystem in between).
// `lastLevelIndex` is the saved level at the moment of sending, as its place in the play order (its
// scene index when the build has no play order); the caller reads it.
class FirebaseEvents {
public:
    FirebaseEvents() = delete;

    static constexpr const char* LevelStartEvent = "Level_Start";
    static constexpr const char* LevelEndEvent = "Level_End";
    static constexpr const char* NumberParameter = "Number";
    static constexpr const char* StateParameter = "State";

    // The state words the game sends.
    static constexpr const char* StateStart = "Start"; // "Level_Start": play on the merge grid, or advancing
    static constexpr const char* StateRestart = "Restart"; // "Level_Start": restart control
    static constexpr const char* StateWin = "Win";         // "Level_End": win screen from the finish area
    static constexpr const char* StateLose = "Lose";       // "Level_End": defeat screen on the squad's death
    static constexpr const char* StateLeave = "Leave"; // "Level_End": home to the grid from the pause panel

    static void SendLevelStart(const std::string& state, int32_t lastLevelIndex);
    static void SendEndLevel(const std::string& state, int32_t lastLevelIndex);

private:
    static AnalyticTools::AnalyticParameters GetLevelParameter(int32_t lastLevelIndex);
    static void Send(const char* eventName, const std::string& state, int32_t lastLevelIndex);
};

} // namespace rs
