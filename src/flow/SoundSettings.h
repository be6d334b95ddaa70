#pragma once

namespace rs {

// The player's sound choices, kept in the stored settings ("SoundOn", "MusicOn" as 0/1, "Volume" in
// percent) and applied to the mixer: sound off or volume 0 silences the master output. Restored at
// start (Restore), changed by the pause panel. Values out of range in the settings file are clamped
// when read; nothing is written until the player changes something.
class SoundSettings {
public:
    static constexpr const char* kSoundKey = "SoundOn";
    static constexpr const char* kMusicKey = "MusicOn";
    static constexpr const char* kVolumeKey = "Volume";

    static bool SoundOn();
    static bool MusicOn();
    static int Volume(); // 0 … 100
    static void SetSoundOn(bool on);
    static void SetMusicOn(bool on);
    static void SetVolume(int percent);
    // The mixer's master volume from the stored values.
    static void Restore();
    // The gain a music voice plays at (0 with music off).
    static float MusicGain();
};

} // namespace rs
