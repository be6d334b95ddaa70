#pragma once

#include "platform/audio/AudioVoice.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {

class AudioChannels;
class AudioSystem;

// Stands between the game's play calls and the voices, so that a battle with dozens of guns does not
// turn into noise: at most voiceLimit voices of one clip sound at once (a play beyond that is
// dropped), and varied plays (one-shots) come slightly quieter and a little higher or lower by
// chance, so that a volley is heard as several shots rather than one loud one. Every play asked for
// is counted per clip path, dropped or not, so a run can tell which sounds the game used. The
// variation draws on a generator of its own, seeded from the game's seed when audio is installed on
// an engine: the same seed picks the same volumes and pitches, and sound never changes the game's
// random sequence. Main thread only.
class AudioLimiter {
public:
    static constexpr int kDefaultVoiceLimit = 4;
    // A varied play's volume is scaled by a factor in [1 - kVolumeSpread, 1].
    static constexpr float kVolumeSpread = 0.25f;

    struct Count {
        int played = 0;
        int dropped = 0;
    };

    static AudioLimiter& Get();

    // Plays the clip at `path` (see AudioSystem::Clip) on `audio`'s voices, or drops it when that clip
    // already sounds on voiceLimit voices. A varied play also comes at one of the clip's pitches
    // (AudioClip::kPitches, or its own), so a volley of one gun is heard as several. A null handle for
    // a dropped play or an empty path; an empty path is not counted.
    AudioVoice Play(AudioSystem& audio, const std::string& path, bool loop, float volume, bool vary);

    // Restarts the variation's generator from `seed` (the engine's seed).
    void Seed(std::uint32_t seed);

    void SetVoiceLimit(int limit);
    int VoiceLimit() const { return voiceLimit_; }

    // Plays asked for since the start or the last ResetCounts, by clip path, in path order.
    const std::map<std::string, Count>& Counts() const { return counts_; }
    void ResetCounts() { counts_.clear(); }
    // Forgets the voices and the counts, restores the default limit and reseeds the generator.
    void Reset();

private:
    float NextUnit();
    static std::uint32_t StateFor(std::uint32_t seed);

    int voiceLimit_ = kDefaultVoiceLimit;
    std::uint32_t state_ = StateFor(0);
    std::unordered_map<std::string, std::vector<AudioVoice>> sounding_;
    std::map<std::string, Count> counts_;
};

} // namespace rs
