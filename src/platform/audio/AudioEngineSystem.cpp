/*
 * Drives the shared audio system from the engine: one update per frame and a reset on destruction.
 */
#include "platform/audio/AudioEngineSystem.h"

#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"

namespace rs {

AudioEngineSystem::~AudioEngineSystem() {
    AudioSystem::Get().Reset();
}

void AudioEngineSystem::Frame() {
    AudioSystem::Get().Update(Time::unscaledDeltaTime());
}

} // namespace rs
