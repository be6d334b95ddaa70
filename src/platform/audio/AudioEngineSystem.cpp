/*
 * Passes each frame's unscaled time to the shared AudioSystem, and resets it on destruction.
 */
#include "platform/audio/AudioEngineSystem.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"

namespace rs {

AudioEngineSystem::~AudioEngineSystem() {
    AudioSystem::Get().Reset();
}

void AudioEngineSystem::Frame() {
    AudioSystem::Get().Update(Time::unscaledDeltaTime());
}

} // namespace rs
