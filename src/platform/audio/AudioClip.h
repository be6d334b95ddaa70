#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// A sound in the mixer's format: interleaved stereo float frames at one sample rate. Loaded from PCM
// WAV files (8, 16, 24 or 32-bit integer, or 32-bit float; mono or stereo; any rate), converted once
// at load time. A file that is missing or broken is logged as an error naming the file; the clip is
// then empty (IsValid() false) and plays as silence.
class AudioClip {
public:
    static constexpr int kChannels = 2;
    static constexpr int kDefaultSampleRate = 48000;

    AudioClip() = default;

    // Reads the file through SDL (so packaged assets work on phones).
    static AudioClip LoadFile(const std::string& path, int sampleRate = kDefaultSampleRate);
    // Parses a WAV image; `name` is used in error messages and as the clip's name.
    static AudioClip LoadWav(std::span<const std::uint8_t> bytes, std::string_view name,
                             int sampleRate = kDefaultSampleRate);
    // Wraps frames that are already interleaved stereo at `sampleRate`.
    static AudioClip FromFrames(std::vector<float> interleavedStereo, int sampleRate, std::string name);

    bool IsValid() const { return !samples_.empty(); }
    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    std::size_t FrameCount() const { return samples_.size() / kChannels; }
    // Seconds; 0 for an empty clip.
    float Length() const;
    // FrameCount() * kChannels values; valid while the clip lives and is not reassigned.
    const float* Samples() const { return samples_.data(); }

private:
    std::string name_;
    int sampleRate_ = kDefaultSampleRate;
    std::vector<float> samples_;
};

} // namespace rs
