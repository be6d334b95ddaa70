#include "platform/audio/NullAudioDevice.h"

#include "platform/audio/AudioMixer.h"

#include <cmath>

namespace rs {

void NullAudioDevice::Update(double frameSeconds) {
    if (!(frameSeconds > 0.0)) {
        return;
    }
    pendingFrames_ += frameSeconds * mixer_.SampleRate();
    // The tolerance keeps 1/60 s at 48 kHz an exact 800 frames despite rounding in the division.
    double whole = std::floor(pendingFrames_ + 1e-6);
    pendingFrames_ = std::max(0.0, pendingFrames_ - whole);
    mixer_.Advance(static_cast<std::size_t>(whole));
    mixer_.ReleaseFinished();
}

} // namespace rs
