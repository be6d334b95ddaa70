/*
 * Runs the settings window and the two-step progress reset. The toggles write through
 * SoundSettings or GameSettings, and Refresh then reads the stored values back into the labels.
 * Open notes in hiddenByPanel_ which covered objects it hid, and Close shows just those again. For
 * a reset, AskReset swaps the rows for the confirmation, and ConfirmReset acts only while that is
 * visible, then saves a new record and reloads the grid.
 */
#include "flow/SettingsPanel.h"

#include "flow/GameSettings.h"
#include "flow/SoundSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

// A label that is not set is skipped, so a panel can do without some of them; Show treats its
// objects the same way.
void SetText(const Ref<UiText>& label, const std::string& text) {
    if (UiText* l = label.Get())
        l->text = text;
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get())
        o->SetActive(shown);
}

std::string Plural(int n, const char* one, const char* many) {
    // Only 1 takes the singular: 0 gives "0 units".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

void SettingsPanel::Start() {
    // The window itself is not touched here, so its state in the scene decides whether the panel
    // starts open.
    Show(resetButton, allowReset);
    Show(resetConfirm, false);
    Refresh();
}

bool SettingsPanel::IsOpen() const {
    const GameObject* w = window.Get();
    // This is the window's own flag; it can be set while a parent is inactive.
    return w && w->activeSelf();
}

void SettingsPanel::Open() {
    // Opening again would run onOpened a second time and drop a confirmation that is showing.
    if (IsOpen())
        return;
    for (const Ref<GameObject>& object : hiddenWhileOpen) {
        // Only objects that are active now are hidden and remembered. One that was already hidden
        // is not in the list, so Close does not bring it up by mistake.
        if (GameObject* o = object.Get(); o && o->activeSelf()) {
            o->SetActive(false);
            hiddenByPanel_.push_back(object);
        }
    }
    Show(window, true);
    Show(panel, true);
    Show(resetButton, allowReset);
    Show(resetConfirm, false);
    Refresh();
    onOpened.Invoke();
}

void SettingsPanel::Close() {
    if (!IsOpen())
        return;
    Show(window, false);
    // Closing in the middle of a reset question also withdraws it, so the confirmation is not left
    // active inside the closed window.
    Show(panel, true);
    Show(resetConfirm, false);
    for (const Ref<GameObject>& object : hiddenByPanel_)
        Show(object, true);
    // Entries left over would make the next Close show objects that its own Open had not hidden.
    hiddenByPanel_.clear();
    onClosed.Invoke();
}

void SettingsPanel::Refresh() {
    SetText(soundLabel, SoundSettings::SoundOn() ? "SOUND: ON" : "SOUND: OFF");
    SetText(musicLabel, SoundSettings::MusicOn() ? "MUSIC: ON" : "MUSIC: OFF");
    SetText(vibrationLabel, GameSettings::VibrationOn() ? "VIBRATION: ON" : "VIBRATION: OFF");
    SetText(paletteLabel,
            GameSettings::ColourBlindPalette() ? "COLOUR-BLIND COLOURS: ON" : "COLOUR-BLIND COLOURS: OFF");
    const int volume = SoundSettings::Volume();
    // The bar is set without a change notice, so showing the stored value does not count as the
    // player moving it. A stored 70 becomes 0.7.
    if (Slider* slider = volumeSlider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(volume) / 100.0f);
    SetText(volumeValue, std::to_string(volume) + "%");
}

void SettingsPanel::ToggleSound() {
    SoundSettings::SetSoundOn(!SoundSettings::SoundOn());
    Refresh();
}

void SettingsPanel::ToggleMusic() {
    SoundSettings::SetMusicOn(!SoundSettings::MusicOn());
    Refresh();
}

void SettingsPanel::SetVolume(float volume) {
    // Clamped first, then rounded to the nearest percent: 0.696 is stored as 70, where plain
    // truncation would give 69.
    SoundSettings::SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f)));
    // Only the number is rewritten, from the stored value; the bar is where the player has just
    // put it.
    SetText(volumeValue, std::to_string(SoundSettings::Volume()) + "%");
}

void SettingsPanel::ToggleVibration() {
    GameSettings::SetVibrationOn(!GameSettings::VibrationOn());
    Refresh();
}

void SettingsPanel::TogglePalette() {
    GameSettings::SetColourBlindPalette(!GameSettings::ColourBlindPalette());
    Refresh();
}

std::string SettingsPanel::ResetWarning(int cash, int units, int levelNumber) {
    // For 120 cash, 1 unit and level 4 it begins "You lose your 120 cash, 1 unit on the grid and
    // level 4."
    return "You lose your " + std::to_string(cash) + " cash, " + Plural(units, "unit", "units") +
           " on the grid and level " + std::to_string(levelNumber) +
           ". You start again at level 1. This cannot be undone.";
}

void SettingsPanel::AskReset() {
    // Hiding the button does not stop the operation from being called, so the permission is
    // checked here too.
    if (!allowReset)
        return;
    const SaveSystem* save = SaveSystem::instance();
    const SaveData data = save ? save->Data() : SaveData{};
    // An entry above 0 counts as a unit, and 0 or below does not: 0, 2, 1, 0 makes 2 units.
    const int units = static_cast<int>(std::count_if(data.gridObjs.begin(), data.gridObjs.end(),
                                                     [](std::int32_t level) { return level > 0; }));
    const CashManager* wallet = CashManager::instance();
    // The wallet's present amount comes first; the record's cash is used only when there is no
    // wallet.
    SetText(resetWarning, ResetWarning(wallet ? wallet->Cash() : data.cash, units, data.actualLevelNumber));
    Show(panel, false);
    Show(resetConfirm, true);
}

void SettingsPanel::CancelReset() {
    // Nothing has to be undone, because AskReset changes only the warning text and what is
    // visible.
    Show(resetConfirm, false);
    Show(panel, true);
}

void SettingsPanel::ConfirmReset() {
    const GameObject* confirm = resetConfirm.Get();
    // activeInHierarchy also requires every parent to be active, so a confirmation under a hidden
    // window does not count.
    if (!allowReset || !confirm || !confirm->activeInHierarchy())
        return; // only the confirmation's own yes resets
    SaveSystem* save = SaveSystem::instance();
    if (!save) {
        Log::Error("SettingsPanel on " + gameObject().Path() + ": no save component, nothing to reset");
        return;
    }
    const SaveData fresh{};
    // AddCash takes a difference: with 350 in the wallet and 100 in a new record it would add
    // -250. This comes before the record is replaced, so whatever cash the old record holds is
    // overwritten below.
    if (CashManager* wallet = CashManager::instance())
        wallet->AddCash(fresh.cash - wallet->Cash());
    save->Data() = fresh;
    // Saved before the scene loads, so the new game is already stored when the grid is rebuilt.
    save->SaveGame();
    Log::Info("progress reset by the player: a new game starts");
    Show(resetConfirm, false);
    SceneManager::LoadScene(0); // the grid is built again from the new record
}

void SettingsPanel::OnDestroy() {
    // The references are dropped without showing their objects again.
    hiddenByPanel_.clear();
}

void SettingsPanel::Register(TypeBuilder<SettingsPanel>& type) {
    // allowReset is false by default, so a panel that does not set it hides the reset button, and
    // AskReset and ConfirmReset do nothing.
    type.Field("window", &SettingsPanel::window, "The panel's window, shown while the panel is open.")
        .Field("panel", &SettingsPanel::panel,
               "The rows of settings under the window; hidden while the reset confirmation asks.")
        .Field("soundLabel", &SettingsPanel::soundLabel,
               "The label that says whether sound is on (\"SOUND: ON\").")
        .Field("musicLabel", &SettingsPanel::musicLabel, "The label that says whether music is on.")
        .Field("volumeSlider", &SettingsPanel::volumeSlider, "The volume bar, 0 to 1 (stored in percent).")
        .Field("volumeValue", &SettingsPanel::volumeValue,
               "The label beside the volume bar with the value in percent (\"70%\").")
        .Field("vibrationLabel", &SettingsPanel::vibrationLabel,
               "The label that says whether vibration is on.")
        .Field("paletteLabel", &SettingsPanel::paletteLabel,
               "The label that says whether the colour-blind colours are on.")
        .Field("allowReset", &SettingsPanel::allowReset,
               "Whether the panel offers \"RESET PROGRESS\" (the grid only, not in a battle).")
        .Field("resetButton", &SettingsPanel::resetButton,
               "The button that asks to reset progress; hidden without allowReset.")
        .Field("resetConfirm", &SettingsPanel::resetConfirm,
               "The confirmation shown before a reset, with its yes and no buttons.")
        .Field("resetWarning", &SettingsPanel::resetWarning,
               "The confirmation's text: the cash, units and level that a reset loses.")
        .Field("hiddenWhileOpen", &SettingsPanel::hiddenWhileOpen,
               "Objects the panel covers, hidden while it is open and shown again when it closes.")
        .Field("onOpened", &SettingsPanel::onOpened,
               "Calls made after the panel opens (the grid stops taking presses on its units).")
        .Field("onClosed", &SettingsPanel::onClosed, "Calls made after the panel closes.")
        .Operation("Open", &SettingsPanel::Open)
        .Operation("Close", &SettingsPanel::Close)
        .Operation("ToggleSound", &SettingsPanel::ToggleSound)
        .Operation("ToggleMusic", &SettingsPanel::ToggleMusic)
        .Operation("SetVolume", &SettingsPanel::SetVolume)
        .Operation("ToggleVibration", &SettingsPanel::ToggleVibration)
        .Operation("TogglePalette", &SettingsPanel::TogglePalette)
        .Operation("AskReset", &SettingsPanel::AskReset)
        .Operation("ConfirmReset", &SettingsPanel::ConfirmReset)
        .Operation("CancelReset", &SettingsPanel::CancelReset);
}

} // namespace rs
