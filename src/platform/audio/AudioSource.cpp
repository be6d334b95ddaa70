/*
 * Holds voice handles for the source's own clip and its latest one-shots, and controls them
 * through the shared AudioSystem's channels. Both kinds of play pass through the AudioLimiter,
 * which may drop them and return a null handle. Enabling a spatial source adds it to the audio
 * system, whose calls to UpdatePlacement then move its voices; disabling or destroying it stops
 * the sounds and takes it off again.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

bool CanPlay(const AudioSource& source, const char* operation) {
    if (source.isActiveAndEnabled()) {
        return true;
    }
    Log::Warning(std::string("AudioSource on \"") + source.gameObject().Path() + "\": " + operation +
                 " on a source that is not active and enabled is ignored");
    return false;
}

} // namespace

void AudioSource::SetClip(const AudioClipRef& clip) {
    // References compare by path, so setting the same clip again does not interrupt it.
    if (clip == clip_) {
        return;
    }
    AudioSystem::Get().Channels().Stop(voice_);
    voice_ = {};
    clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
    // The stored value serves later plays; the call below changes the voice that is sounding now.
    loop_ = loop;
    AudioSystem::Get().Channels().SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::Get().Channels().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!CanPlay(*this, "Play")) {
        return;
    }
    AudioSystem& audio = AudioSystem::Get();
    // Stopped first because the handle is overwritten below, after which the old sound could no
    // longer be reached. If the limiter then drops the new play, voice_ is null and the source is
    // silent.
    audio.Channels().Stop(voice_);
    // Through the cache rather than clip_.clip(): the output may have been reopened in another format.
    voice_ = AudioLimiter::Get().Play(audio, clip_.path(), loop_, volume_, false);
}

void AudioSource::Stop() {
    AudioChannels& mixer = AudioSystem::Get().Channels();
    mixer.Stop(voice_);
    voice_ = {};
    for (AudioVoice& shot : oneShots_) {
        mixer.Stop(shot);
        shot = {};
    }
}

bool AudioSource::isPlaying() const {
    return AudioSystem::Get().Channels().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!CanPlay(*this, "PlayOneShot")) {
        return;
    }
    AudioSystem& audio = AudioSystem::Get();
    // The four slots are used in turn, so a fifth shot takes the first slot again. A play that the
    // limiter drops uses up a slot too, and leaves a null handle in it.
    AudioVoice& slot = oneShots_[nextOneShot_];
    nextOneShot_ = (nextOneShot_ + 1) % oneShots_.size();
    // Only the last few one-shots are remembered for Stop; older ones play out on their own.
    slot = AudioLimiter::Get().Play(audio, clip.path(), false, std::clamp(volume_ * volumeScale, 0.0f, 1.0f),
                                    true);
}

AudioSource::Placement AudioSource::PlacementFrom(const AudioListenerPose& listener, Vec3 position,
                                                  float minDistance, float maxDistance) {
    // With an unrotated listener at the origin and distances 1 to 40, a sound at (20.5, 0, 0) has
    // along 0 and across 20.5, so its angle is 90 degrees and its distance (20.5 - 1) / 39 = 0.5.
    const Vec3 offset = position - listener.position;
    const Vec3 forward = listener.rotation * Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 right = listener.rotation * Vec3(1.0f, 0.0f, 0.0f);
    const float along = glm::dot(offset, forward);
    const float across = glm::dot(offset, right);
    Placement placement;
    // A sound at the listener, or straight above or below it, has no direction and counts as
    // ahead. Height affects the distance but not the angle.
    placement.angle = (along == 0.0f && across == 0.0f) ? 0.0f : glm::degrees(std::atan2(across, along));
    // Keeps the divisor positive when maxDistance is not above minDistance; the fade then becomes
    // almost a step at minDistance.
    const float reach = std::max(maxDistance - minDistance, 0.001f);
    placement.distance = std::clamp((glm::length(offset) - minDistance) / reach, 0.0f, 1.0f);
    return placement;
}

void AudioSource::UpdatePlacement(const AudioListenerPose& listener) {
    const Placement placement = PlacementFrom(listener, transform().position(), minDistance, maxDistance);
    AudioChannels& channels = AudioSystem::Get().Channels();
    channels.SetPosition(voice_, placement.angle, placement.distance);
    // One-shots whose slot has been reused are no longer moved by this source.
    for (AudioVoice shot : oneShots_) {
        channels.SetPosition(shot, placement.angle, placement.distance);
    }
}

void AudioSource::OnEnable() {
    if (spatial) {
        AudioSystem::Get().AddSpatialSource(this);
    }
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
    // Done whatever spatial says now, since the field may have changed after OnEnable. The audio
    // system was given a plain pointer, which must not outlive this source.
    AudioSystem::Get().RemoveSpatialSource(this);
}

void AudioSource::OnDestroy() {
    Stop();
    AudioSystem::Get().RemoveSpatialSource(this);
}

void AudioSource::Register(TypeBuilder<AudioSource>& type) {
    // Properties go through the setters, so an edit reaches the sound already playing; the plain
    // fields are written directly and take effect when next read.
    type.Property("clip", &AudioSource::clip, &AudioSource::SetClip,
                  "The sound or music file (\"sounds/x.wav\", \"music/x.wav\").")
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop, "Start again at the end (music, hums).")
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume, "Loudness, 0 (silent) to 1.")
        .Field("playOnAwake", &AudioSource::playOnAwake, "Play as soon as the object is active.")
        .Field("spatial", &AudioSource::spatial,
               "Pan with the position and fade with the distance from the camera.")
        .Field("minDistance", &AudioSource::minDistance,
               "Metres within which a spatial sound is at full volume; 1 to 10.", {0})
        .Field("maxDistance", &AudioSource::maxDistance,
               "Metres beyond which a spatial sound is silent; 20 to 100.", {0})
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("SetVolume", &AudioSource::SetVolume);
}

} // namespace rs
