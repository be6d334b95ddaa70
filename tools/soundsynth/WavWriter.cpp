/*
 * Turns float samples into WAV bytes in memory and, as a separate step, puts finished bytes on
 * disk. EncodeMono16 appends a 44-byte header and then the samples through small helpers that emit
 * the low byte first. WriteFile takes bytes of whatever format and reports failure through its
 * return value and error text.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace rs {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

} // namespace

std::vector<std::uint8_t> WavWriter::EncodeMono16(std::span<const float> samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field: 4 for WAVE, 24 for the format
    // chunk and 8 for the data header make 36. Two samples give 40.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, rate);
    PutU32(out, rate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float sample : samples) {
        // Scaling by 32767 keeps both ends in range: 1 gives 32767 and -1 gives -32767. A sample
        // of -0.5 rounds to -16384, stored as the bytes 00 C0.
        long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))));
    }
    return out;
}

bool WavWriter::WriteFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            error = "cannot write '" + temporary + "'";
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed before it is renamed.
    std::error_code code;
    std::filesystem::rename(temporary, path, code);
    if (code) {
        // The message must be built before the removal, which overwrites code.
        error = "cannot rename '" + temporary + "' to '" + path + "': " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

} // namespace rs
