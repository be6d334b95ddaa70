#pragma once

#include "platform/audio/AudioDevice.h"

namespace rs {

// Plays nothing but moves every voice on by the frame time, so a clip that is not looping stops
// playing at its length exactly as it would with sound. Fractions of a frame carry over.
class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

    void Update(double frameSeconds) override;
    bool IsNull() const override { return true; }

private:
    AudioMixer& mixer_;
    double pendingFrames_ = 0.0;
};

} // namespace rs
