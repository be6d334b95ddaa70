#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class BattleManager;
class UiImage;
class UiText;

// The battle's top bar and pause panel (on the battle canvas, beside UIManager).
//  - `levelText` reads "LEVEL n" with the saved level number.
//  - `progressFill` (a horizontally filled Image) shows the way from the squad's start to the
//    finish area; in a death-match level it shows the share of bots defeated and `progressText`
//    says how many are left ("3 BOTS LEFT").
//  - Pause() opens `pausePanel` and freezes game time (time scale 0) as the tuning pages do; Resume()
//    closes it and sets the time scale back to 1. The panel's other ways on are restart, the settings
//    panel (SettingsPanel) and home to the grid (NextLevel::GoHome).
//  - While one of `endScreens` or the pause panel is shown, every object of `hiddenUnderEndScreens`
//    (the steering hint, the pause button, the arrows) is hidden, so nothing of the battle shows
//    through; what was hidden comes back when the screen closes (resume, continue after a defeat).
//  - When the game loses focus or the application is paused mid-battle, the battle pauses as if the
//    pause button had been pressed; it goes on only from the panel (focus coming back changes
//    nothing), so the player is never back in a battle that ran on without them.
class BattleHud : public Component {
public:
    Ref<UiText> levelText;
    Ref<UiImage> progressFill;
    Ref<UiText> progressText;
    Ref<GameObject> pausePanel;
    std::vector<Ref<GameObject>> endScreens;
    std::vector<Ref<GameObject>> hiddenUnderEndScreens;

    void Pause();
    void Resume();
    bool Paused() const { return paused_; }
    // 0 … 1 along the way from `start` to `finish` for a squad at `position` (projected on the way).
    static float WayProgress(const Vec3& start, const Vec3& finish, const Vec3& position);

    void Start() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    static void Register(TypeBuilder<BattleHud>& type);

private:
    bool AnyEndScreenShown() const;
    // The system took the game away: pause unless an end screen or the panel is already up.
    void PauseForTheSystem();

    std::vector<Ref<GameObject>> hiddenByHud_;
    Ref<BattleManager> battle_; // looked up by name once
    bool battleLookedUp_ = false;
    bool paused_ = false;
    bool haveStart_ = false;
    Vec3 start_{0.0f};
};

} // namespace rs
