#pragma once

#include <memory>
#include <string>

namespace rs {

// What makes the device vibrate. The desktop and phone builds use SDL's haptics (SdlVibrator); the
// browser build navigator.vibrate (WebVibrator); tests give one that records.
class Vibrator {
public:
    // This build's vibrator for the device, which the window loop installs while its window lives.
    static std::unique_ptr<Vibrator> ForThisDevice();

    virtual ~Vibrator() = default;
    // False when the device has nothing to vibrate with: pulses are then dropped.
    virtual bool Available() = 0;
    // One pulse of `milliseconds` at `strength` (0 … 1; a backend without strengths ignores it).
    virtual void Pulse(int milliseconds, float strength) = 0;
    virtual std::string Name() const = 0;
};

} // namespace rs
