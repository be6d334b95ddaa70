#pragma once

#include "platform/os/Vibrator.h"

namespace rs {

// The first haptic device SDL finds that can rumble, opened at the first pulse (SDL's haptic
// subsystem is started then, not before); none found: not available, and said once in the log.
class SdlVibrator : public Vibrator {
public:
    ~SdlVibrator() override;
    bool Available() override;
    void Pulse(int milliseconds, float strength) override;
    std::string Name() const override { return "SDL haptics"; }

private:
    void Open();

    bool tried_ = false;
    void* haptic_ = nullptr; // SDL_Haptic*
};

} // namespace rs
