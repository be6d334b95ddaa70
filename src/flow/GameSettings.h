#pragma once

namespace rs {

// The player's choices other than sound, kept in the stored settings beside SoundSettings' keys:
// "VibrationOn" (0/1, on by default: the short pulses on a squad member's death, a merge and a win)
// and "ColourBlindPalette" (0/1, off by default: the squad and the bots drawn in colours that stay
// apart for red-green and blue-yellow colour blindness). Nothing is written until the player changes
// something.
class GameSettings {
public:
    static constexpr const char* kVibrationKey = "VibrationOn";
    static constexpr const char* kPaletteKey = "ColourBlindPalette";

    static bool VibrationOn();
    static void SetVibrationOn(bool on);
    static bool ColourBlindPalette();
    static void SetColourBlindPalette(bool on);
    // Applies the stored choices: vibration on or off (Vibration), the palette (TeamPalette).
    static void Restore();
};

} // namespace rs
