#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rs {

// Encodes and writes 16-bit PCM mono WAV files.
class WavWriter {
public:
    // Samples are clamped to [-1, 1] and rounded to the nearest 16-bit value.
    static std::vector<std::uint8_t> EncodeMono16(std::span<const float> samples, int sampleRate);
    // Writes through a temporary file and a rename, so a failed run never leaves half a file.
    static bool WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
};

} // namespace rs
