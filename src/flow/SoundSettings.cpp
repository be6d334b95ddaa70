/*
 * Keeps the mixer in step with the stored sound choices. Each setter stores its value and then
 * calls Restore, which works out both channel volumes afresh from the settings.
 */
#include "flow/SoundSettings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"

#include <algorithm>

namespace rs {

bool SoundSettings::SoundOn() {
    // A missing key counts as on, and so does any value other than 0.
    return Settings::GetInt(kSoundKey, 1) != 0;
}

bool SoundSettings::MusicOn() {
    return Settings::GetInt(kMusicKey, 1) != 0;
}

int SoundSettings::Volume() {
    return std::clamp(Settings::GetInt(kVolumeKey, 100), 0, 100);
}

void SoundSettings::SetSoundOn(bool on) {
    Settings::SetInt(kSoundKey, on ? 1 : 0);
    Restore();
}

void SoundSettings::SetMusicOn(bool on) {
    Settings::SetInt(kMusicKey, on ? 1 : 0);
    Restore();
}

void SoundSettings::SetVolume(int percent) {
    Settings::SetInt(kVolumeKey, std::clamp(percent, 0, 100));
    Restore();
}

void SoundSettings::Restore() {
    AudioChannels& channels = AudioSystem::Get().Channels();
    // Turning sound off leaves the stored volume alone, so a volume of 70 comes back as 0.7 when
    // sound is turned on again.
    channels.SetMasterVolume(SoundOn() ? static_cast<float>(Volume()) / 100.0f : 0.0f);
    channels.SetMusicVolume(MusicGain());
}

float SoundSettings::MusicGain() {
    return MusicOn() ? 1.0f : 0.0f;
}

} // namespace rs
