#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace rs {

// Mixes up to a fixed number of voices into interleaved stereo float frames. A voice plays one clip
// from its start, once or looping, at a volume in [0, 1]. Single-threaded: call everything from the
// thread that owns the mixer. Mix and Advance neither allocate nor free; voices that have ended keep
// their clip until ReleaseFinished or until their slot is reused.
class AudioMixer {
public:
    static constexpr int kDefaultVoiceCount = 32;
    static constexpr int kMaxVoiceCount = 255;

    explicit AudioMixer(int sampleRate = AudioClip::kDefaultSampleRate, int voiceCount = kDefaultVoiceCount);

    int SampleRate() const { return sampleRate_; }

    // Starts `clip` from its first frame. An empty clip plays nothing and gives a null handle; a clip at
    // another sample rate is logged as an error and gives a null handle. When every voice is busy the
    // voice started longest ago is cut off and reused.
    AudioVoice Play(std::shared_ptr<const AudioClip> clip, bool loop = false, float volume = 1.0f);
    // Stale and null handles are ignored.
    void Stop(AudioVoice voice);
    void StopAll();
    bool IsPlaying(AudioVoice voice) const;
    void SetVolume(AudioVoice voice, float volume);
    void SetLoop(AudioVoice voice, bool loop);
    // Frames played since the start (or the last wrap of a loop); 0 for a voice that is not playing.
    std::size_t Position(AudioVoice voice) const;
    std::size_t PlayingCount() const;
    // Voices playing `clip` right now (shared clips compare by identity).
    std::size_t PlayingCount(const AudioClip* clip) const;

    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }

    // Overwrites `out` (2 floats per frame) with the next out.size() / 2 frames and moves every
    // voice on. The sum is kept inside [-1, 1] by a soft knee above 0.8.
    void Mix(std::span<float> out);
    // Moves every voice on by `frames` without producing sound (a device with no output).
    void Advance(std::size_t frames);
    // Drops the clip references of voices that have ended.
    void ReleaseFinished();

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::size_t position = 0;
        std::uint64_t startOrder = 0;
        std::uint32_t generation = 1;
        float volume = 1.0f;
        bool loop = false;
        bool active = false;
    };

    Voice* Find(AudioVoice voice);
    const Voice* Find(AudioVoice voice) const;
    AudioVoice HandleOf(std::size_t index) const;

    int sampleRate_;
    float masterVolume_ = 1.0f;
    std::uint64_t nextStartOrder_ = 1;
    std::vector<Voice> voices_;
};

} // namespace rs
