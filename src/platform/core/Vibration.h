#pragma once

#include "platform/os/Vibrator.h"

#include <memory>

namespace rs {

// The game's way to vibrate: a short pulse through the installed vibrator, only while vibration is
// switched on (the player's setting, given by the game). Without a vibrator (headless runs) nothing
// happens. Main thread only.
class Vibration {
public:
    // Installs `vibrator` (nullptr: none); the previous one is released.
    static void SetVibrator(std::unique_ptr<Vibrator> vibrator);
    static Vibrator* Current();
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // True when a pulse went to the vibrator.
    static bool Pulse(int milliseconds, float strength = 1.0f);
};

} // namespace rs
