#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace rs {

// The one mixer of the process, its output device and the clips loaded so far. There is no listener:
// every source is heard at its own volume, wherever it is. Until Open is called the system runs on
// the null device, so sounds start, advance and end in tests and headless runs with no setup.
// Main thread only.
class AudioSystem {
public:
    static AudioSystem& Get();

    // Replaces the device and stops every voice; call it before scenes load. A device that cannot open
    // falls back to the null device with a warning.
    void Open(const AudioDeviceOptions& options);
    // Back to the null device with nothing playing and no clips loaded.
    void Reset();

    // Once a frame, with the frame's real (unscaled) duration.
    void Update(double frameSeconds);

    // The clip at `path` (relative to the assets folder, e.g. "sounds/shot.wav", or absolute), loaded
    // once and shared. A missing or broken file is logged once and gives an empty clip that plays
    // nothing; an empty path gives null without a message.
    std::shared_ptr<const AudioClip> Clip(const std::string& path);

    // Plays the clip at `path` once at `volume`, tied to no source: it plays out even when whatever
    // asked for it is removed in the same frame (a projectile that hit, a pickup that was taken).
    // An empty path plays nothing. Goes through the AudioLimiter: held to the clip's voice limit and
    // slightly varied in pitch and volume.
    void PlayOnce(const std::string& path, float volume = 1.0f);
    // Voices playing the clip at `path` right now, its pitch variants included.
    std::size_t PlayingCount(const std::string& path);

    AudioMixer& Mixer() { return *mixer_; }
    bool IsNull() const { return device_->IsNull(); }

private:
    AudioSystem();

    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

} // namespace rs
