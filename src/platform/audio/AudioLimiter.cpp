/*
 * Decides whether a requested sound gets a voice and how it is varied. Play first forgets the
 * path's finished voices, then applies the limit, and only then draws the random volume and pitch,
 * so a dropped play leaves the generator untouched. The voice handles, counts and generator state
 * live in one shared instance.
 */
#include "platform/audio/AudioLimiter.h"

#include "platform/audio/AudioChannels.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <memory>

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
    state_ = StateFor(0);
}

std::uint32_t AudioLimiter::StateFor(std::uint32_t seed) {
    // Spread the seed's bits (a murmur finaliser) so that seeds 1, 2, 3 start far apart; never 0.
    std::uint32_t h = seed ^ 0x9E3779B9u;
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h != 0 ? h : 0x9E3779B9u;
}

void AudioLimiter::Seed(std::uint32_t seed) {
    state_ = StateFor(seed);
}

float AudioLimiter::NextUnit() {
    // xorshift32: cheap, and apart from the game's own generator.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result is in [0, 1) and never 1. A state of 0
    // would stay 0 for good, which is why StateFor avoids it.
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
    // Voices end without telling the limiter, so ended ones must go before the count is compared
    // with the limit.
    std::erase_if(voices, [&channels](AudioVoice v) { return !channels.IsPlaying(v); });
    if (static_cast<int>(voices.size()) >= voiceLimit_) {
        ++count.dropped;
        return {};
    }
    ++count.played;
    std::shared_ptr<const AudioClip> clip = audio.Clip(path);
    int variant = 0;
    if (vary) {
        volume *= 1.0f - kVolumeSpread * NextUnit();
        // Drawn whatever the clip holds, so the sequence does not depend on which clips loaded.
        const float pick = NextUnit();
        const int variants = clip ? clip->VariantCount() : 1;
        // With 5 variants, a pick of 0.7 gives 3.5, cut to index 3.
        variant = std::min(static_cast<int>(pick * static_cast<float>(variants)), variants - 1);
    }
    AudioVoice voice = channels.Play(std::move(clip), loop, std::clamp(volume, 0.0f, 1.0f), variant);
    if (voice.valid()) {
        voices.push_back(voice);
    }
    return voice;
}

} // namespace rs
