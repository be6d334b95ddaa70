#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

#include <SDL.h>
#include <vector>

namespace rs {

// SDL audio output fed from the main thread with SDL_QueueAudio: each Update tops the device's queue
// up to the configured latency, so the mixer is never touched from SDL's audio thread. If the device
// is lost (unplugged, driver gone), voices move on with the frame time as on the null device.
class SdlAudioDevice final : public AudioDevice {
public:
    // Returns null and sets `error` when SDL has no usable device.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, const AudioDeviceOptions& options,
                                                std::string& error);
    ~SdlAudioDevice() override;

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Update(double frameSeconds) override;
    bool IsNull() const override { return false; }

    // Frames waiting in SDL's queue.
    std::size_t QueuedFrames() const;

private:
    SdlAudioDevice(AudioMixer& mixer, SDL_AudioDeviceID device, std::size_t targetFrames);

    AudioMixer& mixer_;
    SDL_AudioDeviceID device_;
    std::size_t targetFrames_;
    NullAudioDevice lost_;
    std::vector<float> scratch_;
};

} // namespace rs
