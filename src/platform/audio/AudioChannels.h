#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct _Mix_Music;

namespace rs {

// The voices of the game's sound, played by SDL_mixer: one SDL_mixer channel per sound effect voice
// and its music stream for music clips. What is playing is kept on the game's own audio clock
// (moved on by the frame's real time), so a clip that is not looping ends at its length in headless
// runs exactly as it does with sound, and the same run picks the same voices. Main thread only.
class AudioChannels {
public:
    static constexpr int kChannelCount = 32;

    AudioChannels() = default;
    ~AudioChannels();
    AudioChannels(const AudioChannels&) = delete;
    AudioChannels& operator=(const AudioChannels&) = delete;

    // After SDL_mixer has been (re)opened: allocates its channels; every voice is stopped.
    void Attach();
    // Before SDL_mixer closes: stops everything and lets go of the music stream.
    void Detach();

    // Starts `clip` from its beginning. An empty clip plays nothing and gives a null handle. A music
    // clip replaces the music playing; an effect takes a free voice, or cuts off the one started
    // longest ago when all are busy. `variant` picks one of a sound effect's pitch variants
    // (AudioClip::VariantCount; 0, or one out of range, is the sound itself).
    AudioVoice Play(std::shared_ptr<const AudioClip> clip, bool loop = false, float volume = 1.0f,
                    int variant = 0);
    // Stale and null handles are ignored.
    void Stop(AudioVoice voice);
    void StopAll();
    bool IsPlaying(AudioVoice voice) const;
    void SetVolume(AudioVoice voice, float volume);
    void SetLoop(AudioVoice voice, bool loop);
    // Where a sound effect is heard from: `angle` in degrees clockwise from straight ahead, `distance`
    // from 0 (at the listener) to 1 (too far to be heard). Music is never placed.
    void SetPosition(AudioVoice voice, float angle, float distance);
    // Seconds since the voice started (or its loop last wrapped); 0 for a voice that is not playing.
    double Elapsed(AudioVoice voice) const;
    // The pitch variant the voice plays (AudioClip::VariantCount); -1 for a voice that is not playing.
    int Variant(AudioVoice voice) const;
    std::size_t PlayingCount() const;
    // Voices playing `clip` right now (shared clips compare by identity).
    std::size_t PlayingCount(const AudioClip* clip) const;

    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume_; }
    // A further factor for the music stream alone (the player's music switch).
    void SetMusicVolume(float volume);
    float MusicVolume() const { return musicVolume_; }

    // Moves the audio clock on: voices that reach their length end (or wrap when looping).
    void Advance(double seconds);

private:
    static constexpr std::size_t kMusicSlot = kChannelCount;

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double elapsed = 0.0;
        std::uint64_t startOrder = 0;
        std::uint32_t generation = 1;
        float volume = 1.0f;
        int variant = 0;
        bool loop = false;
        bool startedLooping = false; // SDL_mixer loops it by itself
        bool active = false;
    };

    Voice* Find(AudioVoice voice);
    const Voice* Find(AudioVoice voice) const;
    AudioVoice HandleOf(std::size_t slot) const;
    void Start(std::size_t slot);
    void Halt(std::size_t slot);
    void ApplyVolume(std::size_t slot);

    float masterVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::uint64_t nextStartOrder_ = 1;
    bool attached_ = false;
    std::array<Voice, kChannelCount + 1> voices_{};
    _Mix_Music* music_ = nullptr;
};

} // namespace rs
