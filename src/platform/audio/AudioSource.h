#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

#include <array>

namespace rs {

// Plays one clip through the game's audio (SDL_mixer). A plain source is heard at its own volume
// wherever its object is; a spatial one is panned by its angle from the listener (the main camera)
// and fades with distance: full up to minDistance, nothing much left at maxDistance. With playOnAwake it
// starts each time it becomes active and enabled; disabling it, or deactivating or destroying its object,
// stops it. Play on a source that is not active and enabled logs a warning and does nothing. Both
// kinds of play go through the AudioLimiter: a clip already sounding on its voice limit is dropped,
// and one-shots are slightly varied in volume.
class AudioSource : public Component {
public:
    const AudioClipRef& clip() const { return clip_; }
    // Changing the clip stops what the source is playing.
    void SetClip(const AudioClipRef& clip);
    void SetClipPath(const std::string& path) { SetClip(AudioClipRef(path)); }
    bool loop() const { return loop_; }
    // Applies to the sound already playing too.
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    // Clamped to [0, 1]; applies to the sound already playing too.
    void SetVolume(float volume);
    bool playOnAwake = true;
    bool spatial = false;
    float minDistance = 1.0f;
    float maxDistance = 40.0f;

    // Pans and attenuates what the source plays as heard from `listener` (spatial sources only; the
    // audio system calls it once a frame).
    void UpdatePlacement(const AudioListenerPose& listener);

    // How a sound at `position` is heard from `listener`: degrees clockwise from straight ahead
    // (-180 to 180), and 0 (up to minDistance) to 1 (at maxDistance and beyond).
    struct Placement {
        float angle = 0.0f;
        float distance = 0.0f;
    };
    static Placement PlacementFrom(const AudioListenerPose& listener, Vec3 position, float minDistance,
                                   float maxDistance);

    // Starts the clip from its beginning (restarting it if it was playing).
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Whether the clip started by Play is still sounding; one-shots are not counted. A clip that is
    // not looping stops playing at its length, in headless runs too.
    bool isPlaying() const;
    // Plays `clip` once at volume * volumeScale beside the source's own clip, which it leaves alone.
    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<AudioSource>& type);

private:
    static constexpr std::size_t kOneShotVoices = 4;

    AudioClipRef clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    AudioVoice voice_;
    std::array<AudioVoice, kOneShotVoices> oneShots_{};
    std::size_t nextOneShot_ = 0;
};

} // namespace rs
