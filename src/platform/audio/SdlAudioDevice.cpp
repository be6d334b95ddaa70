#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

constexpr std::size_t kBytesPerFrame = sizeof(float) * AudioClip::kChannels;
constexpr Uint16 kDeviceBufferFrames = 1024;

} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, const AudioDeviceOptions& options,
                                                     std::string& error) {
    if (!options.driver.empty()) {
        // Override: a named driver wins over SDL_AUDIODRIVER from the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
    }
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!options.driver.empty()) {
        // The driver is chosen at initialisation; later opens without a name get SDL's choice again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!initialised) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = kDeviceBufferFrames;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware runs at.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto latencyFrames =
        static_cast<std::size_t>(std::ceil(std::max(options.latency, 0.0f) * mixer.SampleRate()));
    // Less than two device buffers queued would starve the device between frames.
    std::size_t target = std::max<std::size_t>(latencyFrames, 2u * kDeviceBufferFrames);
    std::unique_ptr<SdlAudioDevice> result(new SdlAudioDevice(mixer, device, target));
    SDL_PauseAudioDevice(device, 0);
    return result;
}

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer, SDL_AudioDeviceID device, std::size_t targetFrames)
    : mixer_(mixer), device_(device), targetFrames_(targetFrames), lost_(mixer),
      scratch_(targetFrames * AudioClip::kChannels) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlAudioDevice::QueuedFrames() const {
    return SDL_GetQueuedAudioSize(device_) / kBytesPerFrame;
}

void SdlAudioDevice::Update(double frameSeconds) {
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        // A lost device never drains its queue; keep sounds ending on time regardless.
        lost_.Update(frameSeconds);
        return;
    }
    std::size_t queued = QueuedFrames();
    if (queued < targetFrames_) {
        std::size_t frames = targetFrames_ - queued;
        std::span<float> chunk(scratch_.data(), frames * AudioClip::kChannels);
        mixer_.Mix(chunk);
        SDL_QueueAudio(device_, chunk.data(), static_cast<Uint32>(chunk.size_bytes()));
    }
    mixer_.ReleaseFinished();
}

} // namespace rs
