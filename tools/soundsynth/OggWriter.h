#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rs {

// Encodes mono samples as Ogg Vorbis (libvorbis), for music the game streams. The stream's serial
// number is fixed, so the same samples give the same file with the same library.
class OggWriter {
public:
    // Samples are clamped to [-1, 1]; `quality` is libvorbis's VBR quality (-0.1 to 1).
    static std::vector<std::uint8_t> EncodeMono(std::span<const float> samples, int sampleRate,
                                                float quality);
};

} // namespace rs
