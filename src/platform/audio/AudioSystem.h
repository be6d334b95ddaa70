#pragma once

#include "platform/audio/AudioChannels.h"
#include "platform/core/Math.h"
#include "platform/os/AudioDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {

class AudioSource;

// Where the game is heard from (the main camera).
struct AudioListenerPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The game's audio on SDL_mixer: its output, the voices playing (AudioChannels) and the clips loaded
// so far. Until Open is called (and after Reset) SDL_mixer runs on SDL's silent "dummy" driver, so
// sounds load, start, advance and end in tests and headless runs with no setup. Spatial sources are
// panned and attenuated from the listener once a frame. Main thread only.
class AudioSystem {
public:
    static AudioSystem& Get();

    // Replaces the output and stops every voice; call it before scenes load. An output that cannot
    // open falls back to the silent one with a warning.
    void Open(const AudioDeviceOptions& options);
    // Back to the silent output with nothing playing and no clips loaded.
    void Reset();
    // Opens the silent output when nothing is open yet (clips decode only while audio is open).
    void EnsureOpen();
    // Decodes these clips now (with their pitch variants) rather than when each is first played.
    void Preload(const std::vector<std::string>& paths);

    // Once a frame, with the frame's real (unscaled) duration.
    void Update(double frameSeconds);

    // The clip at `path` (relative to the data, e.g. "sounds/shot.wav", or absolute), loaded once and
    // shared. A missing or broken file is logged once and gives an empty clip that plays nothing; an
    // empty path gives null without a message.
    std::shared_ptr<const AudioClip> Clip(const std::string& path);

    // Plays the clip at `path` once at `volume`, tied to no source: it plays out even when whatever
    // asked for it is removed in the same frame (a projectile that hit, a pickup that was taken).
    // An empty path plays nothing. Goes through the AudioLimiter: held to the clip's voice limit and
    // slightly varied in volume.
    void PlayOnce(const std::string& path, float volume = 1.0f);
    // Voices playing the clip at `path` right now.
    std::size_t PlayingCount(const std::string& path);

    AudioChannels& Channels() { return channels_; }
    // True when nothing is heard (the silent output).
    bool IsNull() const { return silent_; }
    // The name of SDL's audio driver in use ("dummy", "pulseaudio"...).
    std::string DriverName() const;

    void SetListenerProvider(std::function<std::optional<AudioListenerPose>()> provider);
    void AddSpatialSource(AudioSource* source);
    void RemoveSpatialSource(AudioSource* source);

private:
    AudioSystem() = default;
    ~AudioSystem();
    bool StartOutput(const std::string& driver, const AudioDeviceOptions& options, std::string& error);
    void StopOutput();

    AudioChannels channels_;
    bool open_ = false;
    bool silent_ = true;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::function<std::optional<AudioListenerPose>()> listener_;
    std::vector<AudioSource*> spatial_;
};

} // namespace rs
