#include "platform/audio/AudioClip.h"

#include "platform/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace rs {
namespace {

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;

enum class SampleKind { Integer, Float };

struct WavFormat {
    SampleKind kind = SampleKind::Integer;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    int blockAlign = 0;
};

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ParseFormat(std::span<const std::uint8_t> chunk, WavFormat& format, std::string& error) {
    if (chunk.size() < 16) {
        error = "'fmt ' chunk is " + std::to_string(chunk.size()) + " bytes, needs 16";
        return false;
    }
    std::uint16_t tag = ReadU16(chunk.data());
    format.channels = ReadU16(chunk.data() + 2);
    format.sampleRate = static_cast<int>(ReadU32(chunk.data() + 4));
    format.blockAlign = ReadU16(chunk.data() + 12);
    format.bits = ReadU16(chunk.data() + 14);
    if (tag == 0xFFFE) {
        // WAVE_FORMAT_EXTENSIBLE: the real tag is the first two bytes of the sub-format GUID.
        if (chunk.size() < 40) {
            error = "extensible 'fmt ' chunk is " + std::to_string(chunk.size()) + " bytes, needs 40";
            return false;
        }
        tag = ReadU16(chunk.data() + 24);
    }
    if (tag == 1) {
        format.kind = SampleKind::Integer;
        if (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32) {
            error = "unsupported PCM sample size of " + std::to_string(format.bits) + " bits";
            return false;
        }
    } else if (tag == 3) {
        format.kind = SampleKind::Float;
        if (format.bits != 32) {
            error = "unsupported float sample size of " + std::to_string(format.bits) + " bits";
            return false;
        }
    } else {
        error = "unsupported encoding " + std::to_string(tag) + " (only PCM and float are read)";
        return false;
    }
    if (format.channels != 1 && format.channels != 2) {
        error = "unsupported channel count " + std::to_string(format.channels) + " (mono or stereo)";
        return false;
    }
    if (format.sampleRate < kMinSampleRate || format.sampleRate > kMaxSampleRate) {
        error = "sample rate " + std::to_string(format.sampleRate) + " out of range";
        return false;
    }
    if (format.blockAlign != format.channels * format.bits / 8) {
        error = "block size " + std::to_string(format.blockAlign) + " does not match " +
                std::to_string(format.channels) + " channels of " + std::to_string(format.bits) + " bits";
        return false;
    }
    return true;
}

float DecodeSample(const std::uint8_t* p, const WavFormat& format) {
    if (format.kind == SampleKind::Float) {
        float value = 0.0f;
        std::memcpy(&value, p, sizeof value);
        return std::isfinite(value) ? value : 0.0f;
    }
    switch (format.bits) {
    case 8:
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(ReadU16(p))) / 32768.0f;
    case 24: {
        std::uint32_t raw = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16);
        // Place the 24 bits at the top of an int32 so the sign comes along.
        return static_cast<float>(static_cast<std::int32_t>(raw << 8)) / 2147483648.0f;
    }
    default:
        return static_cast<float>(static_cast<std::int32_t>(ReadU32(p))) / 2147483648.0f;
    }
}

// Walks the RIFF chunks; every declared size must fit in the image.
bool ParseWav(std::span<const std::uint8_t> bytes, WavFormat& format, std::vector<float>& samples,
              std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + pos;
        std::string id(reinterpret_cast<const char*>(header), 4);
        std::size_t size = ReadU32(header + 4);
        pos += 8;
        if (size > bytes.size() - pos) {
            error = "chunk '" + id + "' is truncated (declares " + std::to_string(size) + " bytes, " +
                    std::to_string(bytes.size() - pos) + " left)";
            return false;
        }
        std::span<const std::uint8_t> body = bytes.subspan(pos, size);
        if (id == "fmt ") {
            if (!ParseFormat(body, format, error)) {
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            data = body;
        }
        // Chunks are padded to an even size.
        pos += size + (size & 1u);
    }
    if (!haveFormat) {
        error = "no 'fmt ' chunk";
        return false;
    }
    if (!data) {
        error = "no 'data' chunk";
        return false;
    }
    if (data->size() % static_cast<std::size_t>(format.blockAlign) != 0) {
        error = "'data' chunk of " + std::to_string(data->size()) + " bytes is not a whole number of " +
                std::to_string(format.blockAlign) + "-byte frames";
        return false;
    }
    if (data->empty()) {
        error = "no samples";
        return false;
    }
    std::size_t count = data->size() / static_cast<std::size_t>(format.bits / 8);
    samples.resize(count);
    const std::uint8_t* p = data->data();
    const std::size_t step = static_cast<std::size_t>(format.bits / 8);
    for (std::size_t i = 0; i < count; ++i, p += step) {
        samples[i] = DecodeSample(p, format);
    }
    return true;
}

// Converts interleaved float frames to stereo at `dstRate` with SDL's resampler.
bool ConvertToMixerFormat(const std::vector<float>& source, int channels, int srcRate, int dstRate,
                          std::vector<float>& out, std::string& error) {
    if (channels == AudioClip::kChannels && srcRate == dstRate) {
        out = source;
        return true;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), srcRate,
                                                 AUDIO_F32SYS, AudioClip::kChannels, dstRate);
    if (stream == nullptr) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return false;
    }
    // SDL's resampler holds back the last few hundred frames even when flushed: feed silence after
    // the sound and cut the result to its exact converted length.
    const std::size_t sourceFrames = source.size() / static_cast<std::size_t>(channels);
    const auto frames = static_cast<std::size_t>(
        std::llround(static_cast<double>(sourceFrames) * dstRate / static_cast<double>(srcRate)));
    const std::vector<float> padding(
        static_cast<std::size_t>(std::max(srcRate / 20, 1024)) * static_cast<std::size_t>(channels), 0.0f);
    bool ok =
        SDL_AudioStreamPut(stream, source.data(), static_cast<int>(source.size() * sizeof(float))) == 0 &&
        SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size() * sizeof(float))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.assign(frames * AudioClip::kChannels, 0.0f);
        const int wanted = static_cast<int>(out.size() * sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data(), wanted);
        ok = got == wanted;
        if (got >= 0 && !ok) {
            SDL_SetError("converted %d of %d bytes", got, wanted);
        }
    }
    if (!ok) {
        error = std::string("cannot convert: ") + SDL_GetError();
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

} // namespace

AudioClip AudioClip::LoadFile(const std::string& path, int sampleRate) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        Log::Error("Audio clip '" + path + "': cannot open the file (" + SDL_GetError() + ")");
        AudioClip clip;
        clip.name_ = path;
        clip.sampleRate_ = sampleRate;
        return clip;
    }
    std::vector<std::uint8_t> bytes;
    Sint64 size = SDL_RWsize(file);
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        bytes.resize(SDL_RWread(file, bytes.data(), 1, bytes.size()));
    }
    SDL_RWclose(file);
    return LoadWav(bytes, path, sampleRate);
}

AudioClip AudioClip::LoadWav(std::span<const std::uint8_t> bytes, std::string_view name, int sampleRate) {
    AudioClip clip;
    clip.name_ = std::string(name);
    clip.sampleRate_ = sampleRate;
    WavFormat format;
    std::vector<float> decoded;
    std::string error;
    if (!ParseWav(bytes, format, decoded, error) ||
        !ConvertToMixerFormat(decoded, format.channels, format.sampleRate, sampleRate, clip.samples_,
                              error)) {
        Log::Error("Audio clip '" + clip.name_ + "': " + error + "; it plays as silence");
        clip.samples_.clear();
    }
    return clip;
}

AudioClip AudioClip::FromFrames(std::vector<float> interleavedStereo, int sampleRate, std::string name) {
    AudioClip clip;
    clip.name_ = std::move(name);
    clip.sampleRate_ = sampleRate;
    clip.samples_ = std::move(interleavedStereo);
    clip.samples_.resize(clip.samples_.size() / kChannels * kChannels);
    return clip;
}

float AudioClip::Length() const {
    return sampleRate_ > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate_) : 0.0f;
}

} // namespace rs
