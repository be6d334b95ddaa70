#pragma once

#include "platform/core/Callbacks.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

namespace rs {

class Slider;
class UiText;

// The one settings panel (templates/ui/SettingsPanel.json), reached from the grid's gear and from the
// battle's pause panel. Sound, music and volume go through SoundSettings, vibration and the colour-blind
// palette through GameSettings, all in the stored settings file; the labels always say the stored
// state ("SOUND: ON"), and the volume bar shows its handle and the value in percent ("70%").
//
// With `allowReset` (the grid only) a "RESET PROGRESS" button asks first: the confirmation says what
// the player loses (the cash, the units on the grid, the level reached) and only its yes button
// replaces the save record with a new game's and reloads the grid. The stored settings are kept.
//
// While the panel is open every object of `hiddenWhileOpen` is hidden (what it covers: the pause
// panel's buttons, the grid's controls) and comes back when it closes; `onOpened` and `onClosed` run
// after that (the grid stops taking presses on its units while the panel is open).
class SettingsPanel : public Component {
public:
    Ref<GameObject> window;
    Ref<GameObject> panel; // the rows, under the window; hidden while the confirmation asks
    Ref<UiText> soundLabel;
    Ref<UiText> musicLabel;
    Ref<Slider> volumeSlider;
    Ref<UiText> volumeValue;
    Ref<UiText> vibrationLabel;
    Ref<UiText> paletteLabel;
    bool allowReset = false;
    Ref<GameObject> resetButton;
    Ref<GameObject> resetConfirm;
    Ref<UiText> resetWarning;
    std::vector<Ref<GameObject>> hiddenWhileOpen;
    Callbacks onOpened;
    Callbacks onClosed;

    void Open();
    void Close();
    bool IsOpen() const;
    void ToggleSound();
    void ToggleMusic();
    // The volume bar moved: 0 … 1, stored in percent.
    void SetVolume(float volume);
    void ToggleVibration();
    void TogglePalette();
    // Shows the confirmation with what a reset loses; ConfirmReset does it, CancelReset does not.
    void AskReset();
    void ConfirmReset();
    void CancelReset();
    // The confirmation's text for a record: what a reset takes away.
    static std::string ResetWarning(int cash, int units, int levelNumber);

    void Start() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<SettingsPanel>& type);

private:
    void Refresh();

    std::vector<Ref<GameObject>> hiddenByPanel_;
};

} // namespace rs
