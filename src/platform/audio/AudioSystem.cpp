/*
 * Runs the game's sound output through SDL_mixer and shares decoded clips by path. Open tries the
 * requested driver and falls back to the silent one; StartOutput and StopOutput are a pair, with
 * open_ telling whether there is anything to close. A clip that is not cached yet opens the silent
 * output first if none is open, and replacing an output drops the clips cached under it. Once a
 * frame Update moves the voices on, then places the spatial sources against the listener's pose.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>

namespace rs {

AudioSystem& AudioSystem::Get() {
    static AudioSystem system;
    return system;
}

AudioSystem::~AudioSystem() {
    StopOutput();
}

bool AudioSystem::StartOutput(const std::string& driver, const AudioDeviceOptions& options,
                              std::string& error) {
    if (!driver.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER); // $SDL_AUDIODRIVER, else SDL's own choice
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(options.sampleRate, AUDIO_S16SYS, 2, options.chunkFrames, nullptr, 0) != 0) {
        error = Mix_GetError();
        // Undoes the SDL_InitSubSystem above: SDL picks its driver at initialisation, so the
        // silent retry in Open needs a fresh one.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    channels_.Attach();
    return true;
}

void AudioSystem::StopOutput() {
    if (!open_) {
        return;
    }
    channels_.Detach();
    clips_.clear(); // decoded for this output's format
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void AudioSystem::Open(const AudioDeviceOptions& options) {
    StopOutput();
    std::string error;
    if (options.output && StartOutput(options.driver, options, error)) {
        // The options may name the silent driver itself, and then a successful start is still
        // silent.
        silent_ = options.driver == SilentAudioDriver();
        return;
    }
    if (options.output) {
        Log::Warning("Audio: cannot open a sound device (" + error + "); the game continues without sound");
    }
    silent_ = true;
    if (!StartOutput(SilentAudioDriver(), options, error)) {
        Log::Error("Audio: cannot start SDL_mixer even without sound (" + error + "); clips play as silence");
    }
}

void AudioSystem::EnsureOpen() {
    if (!open_) {
        AudioDeviceOptions options;
        options.output = false;
        Open(options);
    }
}

void AudioSystem::Preload(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        Clip(path);
    }
}

void AudioSystem::Reset() {
    // An output that is already silent stays open; a heard one is closed, and the next EnsureOpen
    // brings up the silent one.
    if (!silent_) {
        StopOutput();
    }
    channels_.StopAll();
    channels_.SetMasterVolume(1.0f);
    clips_.clear();
    spatial_.clear();
    listener_ = nullptr;
}

std::string AudioSystem::DriverName() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name != nullptr ? name : "";
}

void AudioSystem::Update(double frameSeconds) {
    channels_.Advance(frameSeconds);
    if (spatial_.empty()) {
        return;
    }
    const std::optional<AudioListenerPose> pose = listener_ ? listener_() : std::nullopt;
    for (AudioSource* source : spatial_) {
        // Without a provider or a pose, sources are placed as heard from the origin with no
        // rotation.
        source->UpdatePlacement(pose ? *pose : AudioListenerPose{});
    }
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    auto found = clips_.find(path);
    if (found != clips_.end()) {
        return found->second;
    }
    EnsureOpen();
    auto clip = std::make_shared<const AudioClip>(AudioClip::LoadFile(path));
    clips_.emplace(path, clip);
    return clip;
}

void AudioSystem::PlayOnce(const std::string& path, float volume) {
    if (!path.empty()) {
        // A varied, limited one-shot: see AudioLimiter.
        AudioLimiter::Get().Play(*this, path, false, volume, true);
    }
}

std::size_t AudioSystem::PlayingCount(const std::string& path) {
    const std::shared_ptr<const AudioClip> clip = Clip(path);
    // Voices are matched by the clip's address, which works because Clip hands out one shared
    // object per path.
    return clip ? channels_.PlayingCount(clip.get()) : 0;
}

void AudioSystem::SetListenerProvider(std::function<std::optional<AudioListenerPose>()> provider) {
    listener_ = std::move(provider);
}

void AudioSystem::AddSpatialSource(AudioSource* source) {
    // The list holds plain pointers it does not own, so a source must be removed before it is
    // destroyed. Adding it twice keeps one entry.
    if (std::find(spatial_.begin(), spatial_.end(), source) == spatial_.end()) {
        spatial_.push_back(source);
    }
}

void AudioSystem::RemoveSpatialSource(AudioSource* source) {
    std::erase(spatial_, source);
}

} // namespace rs
