#include "platform/audio/AudioSystem.h"

#include "platform/Assets.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/NullAudioDevice.h"

namespace rs {

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem()
    : mixer_(std::make_unique<AudioMixer>(AudioClip::kDefaultSampleRate)),
      device_(std::make_unique<NullAudioDevice>(*mixer_)) {}

void AudioSystem::Reset() {
    // The mixer is kept, so handles from before stay stale instead of aliasing new voices.
    device_ = std::make_unique<NullAudioDevice>(*mixer_);
    mixer_->StopAll();
    mixer_->SetMasterVolume(1.0f);
    clips_.clear();
}

void AudioSystem::Open(const AudioDeviceOptions& options) {
    // The device refers to the mixer: it goes first.
    device_.reset();
    mixer_->StopAll();
    if (mixer_->SampleRate() != options.sampleRate) {
        // Clips are converted for one rate; a new rate needs them loaded again, and a new mixer whose
        // handles may alias old ones, hence "before scenes load".
        clips_.clear();
        mixer_ = std::make_unique<AudioMixer>(options.sampleRate);
    }
    device_ = AudioDevice::Open(*mixer_, options);
}

void AudioSystem::Update(double frameSeconds) {
    device_->Update(frameSeconds);
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto found = clips_.find(path);
    if (found != clips_.end()) {
        return found->second;
    }
    auto clip =
        std::make_shared<const AudioClip>(AudioClip::LoadFile(Assets::Resolve(path), mixer_->SampleRate()));
    clips_.emplace(path, clip);
    return clip;
}

void AudioSystem::PlayOnce(const std::string& path, float volume) {
    if (!path.empty()) {
        // A varied, limited one-shot: see AudioLimiter.
        AudioLimiter::Get().Play(*this, path, false, volume, true);
    }
}

std::size_t AudioSystem::PlayingCount(const std::string& path) {
    const std::shared_ptr<const AudioClip> clip = Clip(path);
    return clip ? mixer_->PlayingCount(clip.get()) + AudioLimiter::Get().SoundingVariants(*mixer_, path) : 0;
}

} // namespace rs
