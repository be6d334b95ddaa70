/*
 * Stores two on/off choices as integers; each setter writes its key and then runs Restore, which
 * applies both, so a change takes effect at once.
 */
#include "flow/GameSettings.h"

#include "flow/TeamPalette.h"
#include "platform/core/Settings.h"
#include "platform/core/Vibration.h"

namespace rs {

bool GameSettings::VibrationOn() {
    // Any stored value other than 0 counts as on.
    return Settings::GetInt(kVibrationKey, 1) != 0;
}

void GameSettings::SetVibrationOn(bool on) {
    Settings::SetInt(kVibrationKey, on ? 1 : 0);
    Restore();
}

void GameSettings::Restore() {
    Vibration::SetEnabled(VibrationOn());
    TeamPalette::Apply(ColourBlindPalette());
}

bool GameSettings::ColourBlindPalette() {
    return Settings::GetInt(kPaletteKey, 0) != 0;
}

void GameSettings::SetColourBlindPalette(bool on) {
    Settings::SetInt(kPaletteKey, on ? 1 : 0);
    Restore();
}

} // namespace rs
