#pragma once

#include "platform/core/EngineSystem.h"

namespace rs {

// Moves the game's audio on once a frame, after the components' frame step, by the frame's real
// (unscaled) time: sounds go on while the time scale is 0. Removing it (with its engine) resets the
// audio system to the null device with nothing playing.
class AudioEngineSystem final : public EngineSystem {
public:
    static constexpr int kOrder = 50;

    ~AudioEngineSystem() override;
    int Order() const override { return kOrder; }
    void Frame() override;
};

} // namespace rs
