/*
 * Picks the device that drives a mixer: the null device when output is off or SDL's cannot be
 * opened, SDL's otherwise, so the caller gets a device in each case.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/Log.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"

namespace rs {

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer, const AudioDeviceOptions& options) {
    if (!options.output) {
        return std::make_unique<NullAudioDevice>(mixer);
    }
    std::string error;
    if (std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(mixer, options, error)) {
        return device;
    }
    Log::Warning("Audio: cannot open a sound device (" + error + "); the game continues without sound");
    return std::make_unique<NullAudioDevice>(mixer);
}

} // namespace rs
