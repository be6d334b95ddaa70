#include "platform/audio/AudioLimiter.h"

#include "platform/audio/AudioChannels.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>

namespace rs {

AudioLimiter& AudioLimiter::Get() {
    static AudioLimiter limiter;
    return limiter;
}

void AudioLimiter::SetVoiceLimit(int limit) {
    voiceLimit_ = std::max(limit, 1);
}

void AudioLimiter::Reset() {
    sounding_.clear();
    counts_.clear();
    voiceLimit_ = kDefaultVoiceLimit;
    state_ = 0x9E3779B9u;
}

float AudioLimiter::NextUnit() {
    // xorshift32: cheap, and apart from the game's own generator.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

AudioVoice AudioLimiter::Play(AudioSystem& audio, const std::string& path, bool loop, float volume,
                              bool vary) {
    if (path.empty()) {
        return {};
    }
    Count& count = counts_[path];
    AudioChannels& channels = audio.Channels();
    std::vector<AudioVoice>& voices = sounding_[path];
    std::erase_if(voices, [&channels](AudioVoice v) { return !channels.IsPlaying(v); });
    if (static_cast<int>(voices.size()) >= voiceLimit_) {
        ++count.dropped;
        return {};
    }
    ++count.played;
    if (vary) {
        volume *= 1.0f - kVolumeSpread * NextUnit();
    }
    AudioVoice voice = channels.Play(audio.Clip(path), loop, std::clamp(volume, 0.0f, 1.0f));
    if (voice.valid()) {
        voices.push_back(voice);
    }
    return voice;
}

} // namespace rs
