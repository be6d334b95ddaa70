#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioVoice.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {

class AudioMixer;
class AudioSystem;

// Stands between the game's play calls and the mixer, so that a battle with dozens of guns does not
// turn into noise: at most voiceLimit voices of one clip sound at once (a play beyond that is
// dropped), and varied plays get a slight random change of volume and pitch (a copy of the clip
// resampled a few percent up or down, made once per clip). Every play asked for is counted per clip
// path, dropped or not, so a run can tell which sounds the game used. The variation draws on a
// generator of its own, so sound never changes the game's random sequence. Main thread only.
class AudioLimiter {
public:
    static constexpr int kDefaultVoiceLimit = 4;
    // Pitch factors of the variants a varied play picks from; 1 is the clip itself.
    static constexpr std::array<float, 3> kPitches = {0.94f, 1.0f, 1.06f};
    // A varied play's volume is scaled by a factor in [1 - kVolumeSpread, 1].
    static constexpr float kVolumeSpread = 0.15f;

    struct Count {
        int played = 0;
        int dropped = 0;
    };

    static AudioLimiter& Get();

    // Plays the clip at `path` (see AudioSystem::Clip) through `audio`'s mixer, or drops it when that
    // clip already sounds on voiceLimit voices. A null handle for a dropped play or an empty path; an
    // empty path is not counted.
    AudioVoice Play(AudioSystem& audio, const std::string& path, bool loop, float volume, bool vary);
    // Voices of `path` started here that play a pitch variant rather than the clip itself (the
    // mixer counts those under another clip).
    std::size_t SoundingVariants(const AudioMixer& mixer, const std::string& path) const;

    void SetVoiceLimit(int limit);
    int VoiceLimit() const { return voiceLimit_; }

    // Plays asked for since the start or the last ResetCounts, by clip path, in path order.
    const std::map<std::string, Count>& Counts() const { return counts_; }
    void ResetCounts() { counts_.clear(); }
    // Forgets the voices, the variants and the counts, restores the default limit and reseeds the
    // generator (tests, mixer change).
    void Reset();

    // `clip` resampled by `pitch` (> 1 higher and shorter); an invalid clip stays invalid.
    static AudioClip Resample(const AudioClip& clip, float pitch);

private:
    float NextUnit();
    const std::shared_ptr<const AudioClip>& Variant(AudioSystem& audio, const std::string& path,
                                                    std::size_t index);

    int voiceLimit_ = kDefaultVoiceLimit;
    std::uint32_t state_ = 0x9E3779B9u;
    struct Sounding {
        AudioVoice voice;
        bool variant = false;
    };
    std::unordered_map<std::string, std::vector<Sounding>> sounding_;
    std::unordered_map<std::string, std::array<std::shared_ptr<const AudioClip>, kPitches.size()>> variants_;
    std::map<std::string, Count> counts_;
};

} // namespace rs
