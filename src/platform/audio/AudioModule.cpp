/*
 * Registers the audio component type and connects audio to an engine. Installing settles the
 * device options, opens the shared audio system with them, seeds the limiter from the engine's
 * seed and adds the system that updates audio each frame.
 */
#include "platform/audio/AudioModule.h"

#include "platform/audio/AudioEngineSystem.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <cstdlib>
#include <string_view>

namespace rs {

void RegisterAudioTypes() {
    TypeRegistry::Instance().Register<AudioSource>("AudioSource",
                                                   "Plays a sound clip, once or looping; a spatial one is "
                                                   "panned and fades with its distance from the camera.");
}

void InstallAudio(Engine& engine, AudioDeviceOptions options) {
    if (engine.options().headless) {
        options.output = false;
    }
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    // A driver named in the options or in SDL_AUDIODRIVER wins over this fallback. An
    // SDL_AUDIODRIVER that is set but empty counts as not named.
    if (options.output && options.driver.empty() && video != nullptr &&
        std::string_view(video) == "offscreen" && (audio == nullptr || *audio == '\0')) {
        options.driver = "dummy";
    }
    AudioSystem::Get().Open(options);
    AudioLimiter::Get().Seed(engine.options().seed);
    engine.AddSystem(std::make_unique<AudioEngineSystem>());
}

} // namespace rs
