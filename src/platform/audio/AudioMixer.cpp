/*
 * Plays clips on a fixed set of voices and sums them into one stereo buffer. Play claims a slot
 * and returns a handle made of the slot number and the slot's generation; calls that take a handle
 * go through Find, which rejects it once the voice has ended or the slot was reused. Mix and
 * Advance move the same positions, with and without producing samples, so a voice ends at the same
 * frame either way.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

// A handle holds the slot index plus one in its low 8 bits and the generation in the upper 24.
constexpr std::uint32_t kIndexBits = 8;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;
constexpr float kKnee = 0.8f;

// Samples up to 0.8 pass unchanged. tanh has slope 1 at 0, so the bend joins the straight part
// without a corner; an input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
float SoftClip(float x) {
    float magnitude = std::fabs(x);
    if (magnitude <= kKnee) {
        return x;
    }
    // Above the knee, tanh bends the curve smoothly towards 1 without ever reaching it.
    float bent = kKnee + (1.0f - kKnee) * std::tanh((magnitude - kKnee) / (1.0f - kKnee));
    return x < 0.0f ? -bent : bent;
}

} // namespace

// The upper bound of 255 is the highest slot number that fits the 8 index bits; 0 is reserved for
// no voice.
AudioMixer::AudioMixer(int sampleRate, int voiceCount)
    : sampleRate_(sampleRate), voices_(static_cast<std::size_t>(std::clamp(voiceCount, 1, kMaxVoiceCount))) {}

AudioVoice AudioMixer::HandleOf(std::size_t index) const {
    // Slot index 0 at generation 2 gives 2 * 256 + 1 = 513.
    return AudioVoice{(voices_[index].generation << kIndexBits) | static_cast<std::uint32_t>(index + 1)};
}

AudioMixer::Voice* AudioMixer::Find(AudioVoice voice) {
    return const_cast<Voice*>(static_cast<const AudioMixer*>(this)->Find(voice));
}

const AudioMixer::Voice* AudioMixer::Find(AudioVoice voice) const {
    std::uint32_t slot = voice.id & kIndexMask;
    if (slot == 0 || slot > voices_.size()) {
        return nullptr;
    }
    const Voice& v = voices_[slot - 1];
    if (!v.active || v.generation != (voice.id >> kIndexBits)) {
        return nullptr;
    }
    return &v;
}

AudioVoice AudioMixer::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    if (!clip || !clip->IsValid()) {
        return {};
    }
    if (clip->SampleRate() != sampleRate_) {
        Log::Error("Audio clip '" + clip->Name() + "' is at " + std::to_string(clip->SampleRate()) +
                   " Hz, the mixer at " + std::to_string(sampleRate_) + " Hz; not played");
        return {};
    }
    std::size_t chosen = 0;
    bool found = false;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].active) {
            chosen = i;
            found = true;
            break;
        }
    }
    if (!found) {
        for (std::size_t i = 1; i < voices_.size(); ++i) {
            if (voices_[i].startOrder < voices_[chosen].startOrder) {
                chosen = i;
            }
        }
    }
    Voice& v = voices_[chosen];
    // A new generation makes handles to the slot's earlier sound stale. The mask keeps it within
    // the 24 bits a handle can carry, and 0 is skipped on wrapping.
    v.generation = (v.generation + 1) & kGenerationMask;
    if (v.generation == 0) {
        v.generation = 1;
    }
    v.clip = std::move(clip);
    v.position = 0;
    v.startOrder = nextStartOrder_++;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    v.active = true;
    return HandleOf(chosen);
}

void AudioMixer::Stop(AudioVoice voice) {
    if (Voice* v = Find(voice)) {
        v->active = false;
        v->clip.reset();
    }
}

void AudioMixer::StopAll() {
    for (Voice& v : voices_) {
        v.active = false;
        v.clip.reset();
    }
}

bool AudioMixer::IsPlaying(AudioVoice voice) const {
    return Find(voice) != nullptr;
}

void AudioMixer::SetVolume(AudioVoice voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void AudioMixer::SetLoop(AudioVoice voice, bool loop) {
    if (Voice* v = Find(voice)) {
        v->loop = loop;
    }
}

std::size_t AudioMixer::Position(AudioVoice voice) const {
    const Voice* v = Find(voice);
    return v != nullptr ? v->position : 0;
}

std::size_t AudioMixer::PlayingCount() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

std::size_t AudioMixer::PlayingCount(const AudioClip* clip) const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(), [clip](const Voice& v) { return v.active && v.clip.get() == clip; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::Mix(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    const std::size_t frames = out.size() / AudioClip::kChannels;
    for (Voice& v : voices_) {
        if (!v.active) {
            continue;
        }
        const std::size_t length = v.clip->FrameCount();
        const float* samples = v.clip->Samples();
        const float gain = v.volume * masterVolume_;
        std::size_t written = 0;
        while (written < frames && v.active) {
            // A run stops at the end of the buffer or of the clip, whichever comes first. For 1000
            // frames, a looping clip of 300 at position 200 is mixed in runs of 100, 300, 300 and
            // 300. The clip must have at least one frame, or a looping voice would never leave
            // this loop.
            std::size_t run = std::min(frames - written, length - v.position);
            const float* src = samples + v.position * AudioClip::kChannels;
            float* dst = out.data() + written * AudioClip::kChannels;
            for (std::size_t i = 0; i < run * AudioClip::kChannels; ++i) {
                dst[i] += src[i] * gain;
            }
            written += run;
            v.position += run;
            if (v.position == length) {
                v.position = 0;
                v.active = v.loop;
            }
        }
    }
    // Limiting comes after the sum, since several voices that are each within range can together
    // exceed 1.
    for (float& sample : out) {
        sample = SoftClip(sample);
    }
}

void AudioMixer::Advance(std::size_t frames) {
    for (Voice& v : voices_) {
        if (!v.active) {
            continue;
        }
        const std::size_t length = v.clip->FrameCount();
        if (v.loop) {
            // With length 300, position 250 and 700 frames: 250 + 100 = 350, which wraps to 50.
            v.position = (v.position + frames % length) % length;
        } else if (frames >= length - v.position) {
            // The check compares with the frames left instead of adding to position, so a huge
            // step cannot overflow.
            v.position = 0;
            v.active = false;
        } else {
            v.position += frames;
        }
    }
}

void AudioMixer::ReleaseFinished() {
    for (Voice& v : voices_) {
        if (!v.active) {
            v.clip.reset();
        }
    }
}

} // namespace rs
