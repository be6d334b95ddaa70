#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <map>

namespace rs {

// Recognises taps of several fingers at once (the touch screen's stand-in for the developer keys of
// development builds): every finger lands within kLandWindow seconds of the first, none moves more
// than kSlop (a share of the screen), and the last one lifts within kMaxDuration seconds of the first
// landing. Positions are in any unit where the screen is about 1 across.
class TouchGestures {
public:
    static constexpr double kLandWindow = 0.3;
    static constexpr double kMaxDuration = 0.6;
    static constexpr float kSlop = 0.05f;

    void FingerDown(std::int64_t finger, Vec2 position, double seconds);
    void FingerMove(std::int64_t finger, Vec2 position);
    // The number of fingers of the tap that this lift completes (2 or more), else 0.
    int FingerUp(std::int64_t finger, double seconds);

private:
    std::map<std::int64_t, Vec2> down_; // where each finger of the gesture landed
    double start_ = 0.0;
    int fingers_ = 0;
    bool spoiled_ = false;
};

} // namespace rs
