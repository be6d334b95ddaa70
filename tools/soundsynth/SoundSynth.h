#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The game's sound effects, built from oscillators, envelopes, filtered noise and a fixed-seed noise
// source: the same program on the same machine always gives the same samples. Every sound is mono at
// kSampleRate, peaks at its target level below full scale and fades in and out so it never clicks; the battle
// music ("music_*", a minute and more each) instead wraps its tail onto its head, so it loops without a seam.
class SoundSynth {
public:
    static constexpr int kSampleRate = 44100;
    // libvorbis's quality for every music file.
    static constexpr float kMusicQuality = 0.3f;

    // File stems of every sound, in a fixed order ("shot", "hit", ...).
    static std::span<const std::string_view> Names();
    // The sound called `name`, or an empty vector for a name not in Names().
    static std::vector<float> Synthesize(std::string_view name);
    // The music loop ("music/theme.ogg"), mono at kSampleRate.
    static std::vector<float> Music();
};

} // namespace rs
