#pragma once

#include "platform/os/Vibrator.h"

namespace rs {

// The browser's vibration: navigator.vibrate, where the browser has it (Android's; not iPhone
// Safari's, nor a page without a window, as under node). It has no strengths: a pulse is its length.
class WebVibrator : public Vibrator {
public:
    bool Available() override;
    void Pulse(int milliseconds, float strength) override;
    std::string Name() const override { return "navigator.vibrate"; }
};

} // namespace rs
