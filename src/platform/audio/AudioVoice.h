#pragma once

#include <cstdint>

namespace rs {

// A handle to one voice of the AudioChannels: slot index + generation, 0 is null. A handle whose voice
// has ended or been reused is stale: the mixer ignores it and reports it as not playing.
struct AudioVoice {
    std::uint32_t id = 0;

    bool valid() const { return id != 0; }
    friend bool operator==(AudioVoice, AudioVoice) = default;
};

} // namespace rs
