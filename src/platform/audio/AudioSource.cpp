#include "platform/audio/AudioSource.h"

#include "platform/Log.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>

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
    if (clip == clip_) {
        return;
    }
    AudioSystem::Get().Mixer().Stop(voice_);
    voice_ = {};
    clip_ = clip;
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    AudioSystem::Get().Mixer().SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::Get().Mixer().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    if (!CanPlay(*this, "Play")) {
        return;
    }
    AudioSystem& audio = AudioSystem::Get();
    audio.Mixer().Stop(voice_);
    // Through the cache rather than clip_.clip(): the mixer may have been reopened at another rate.
    voice_ = AudioLimiter::Get().Play(audio, clip_.path(), loop_, volume_, false);
}

void AudioSource::Stop() {
    AudioMixer& mixer = AudioSystem::Get().Mixer();
    mixer.Stop(voice_);
    voice_ = {};
    for (AudioVoice& shot : oneShots_) {
        mixer.Stop(shot);
        shot = {};
    }
}

bool AudioSource::isPlaying() const {
    return AudioSystem::Get().Mixer().IsPlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!CanPlay(*this, "PlayOneShot")) {
        return;
    }
    AudioSystem& audio = AudioSystem::Get();
    AudioVoice& slot = oneShots_[nextOneShot_];
    nextOneShot_ = (nextOneShot_ + 1) % oneShots_.size();
    // Only the last few one-shots are remembered for Stop; older ones play out on their own.
    slot = AudioLimiter::Get().Play(audio, clip.path(), false, std::clamp(volume_ * volumeScale, 0.0f, 1.0f),
                                    true);
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Register(TypeBuilder<AudioSource>& type) {
    type.Property("clip", &AudioSource::clip, &AudioSource::SetClip)
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("SetVolume", &AudioSource::SetVolume);
}

} // namespace rs
