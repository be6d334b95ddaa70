#include "platform/audio/AudioLimiter.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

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
    variants_.clear();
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

AudioClip AudioLimiter::Resample(const AudioClip& clip, float pitch) {
    if (!clip.IsValid() || pitch <= 0.0f) {
        return clip;
    }
    const std::size_t frames = clip.FrameCount();
    const auto outFrames =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(frames) / pitch));
    std::vector<float> out(outFrames * AudioClip::kChannels);
    const float* in = clip.Samples();
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const auto first = std::min(static_cast<std::size_t>(at), frames - 1);
        const std::size_t second = std::min(first + 1, frames - 1);
        const auto mix = static_cast<float>(at - static_cast<double>(first));
        for (int c = 0; c < AudioClip::kChannels; ++c) {
            const float a = in[first * AudioClip::kChannels + c];
            const float b = in[second * AudioClip::kChannels + c];
            out[i * AudioClip::kChannels + c] = a + (b - a) * mix;
        }
    }
    return AudioClip::FromFrames(std::move(out), clip.SampleRate(), clip.Name());
}

const std::shared_ptr<const AudioClip>& AudioLimiter::Variant(AudioSystem& audio, const std::string& path,
                                                              std::size_t index) {
    auto& variants = variants_[path];
    std::shared_ptr<const AudioClip>& slot = variants[index];
    std::shared_ptr<const AudioClip> original = audio.Clip(path);
    // The clip cache may have been refilled at another rate since the variant was made.
    if (!slot || !original || slot->SampleRate() != original->SampleRate()) {
        if (kPitches[index] == 1.0f || !original) {
            slot = original;
        } else {
            slot = std::make_shared<const AudioClip>(Resample(*original, kPitches[index]));
        }
    }
    return slot;
}

AudioVoice AudioLimiter::Play(AudioSystem& audio, const std::string& path, bool loop, float volume,
                              bool vary) {
    if (path.empty()) {
        return {};
    }
    Count& count = counts_[path];
    AudioMixer& mixer = audio.Mixer();
    std::vector<Sounding>& voices = sounding_[path];
    std::erase_if(voices, [&mixer](const Sounding& s) { return !mixer.IsPlaying(s.voice); });
    if (static_cast<int>(voices.size()) >= voiceLimit_) {
        ++count.dropped;
        return {};
    }
    ++count.played;
    std::shared_ptr<const AudioClip> clip;
    bool variant = false;
    if (vary) {
        const auto index = std::min(
            static_cast<std::size_t>(NextUnit() * static_cast<float>(kPitches.size())), kPitches.size() - 1);
        clip = Variant(audio, path, index);
        variant = kPitches[index] != 1.0f;
        volume *= 1.0f - kVolumeSpread * NextUnit();
    } else {
        clip = audio.Clip(path);
    }
    AudioVoice voice = mixer.Play(std::move(clip), loop, volume);
    if (voice.valid()) {
        voices.push_back({voice, variant});
    }
    return voice;
}

std::size_t AudioLimiter::SoundingVariants(const AudioMixer& mixer, const std::string& path) const {
    auto found = sounding_.find(path);
    if (found == sounding_.end()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(found->second.begin(), found->second.end(),
                      [&mixer](const Sounding& s) { return s.variant && mixer.IsPlaying(s.voice); }));
}

} // namespace rs
