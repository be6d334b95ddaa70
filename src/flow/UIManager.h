#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/TypeBuilder.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/ui/UiText.h"

namespace rs {

class JoystickUI;

// The screens controller of a scene's on-screen interface (on the interface's root, "Canvas").
// When created it becomes `instance` unless a live one exists (then it refreshes the live one's
// references and removes its own object), and finds by name, one level per name under its own object:
// "CoinBase"/"CashText" (cash label), "DeathTimer" with "Timer" (respawn countdown), "InfinityTutor"
// (steering hint) and "Joystick" (the JoystickUI). A missing element is logged once and skipped.
// It listens to the wallet's cashChanged while it lives and, before its first frame, to the squad
// roster's OnAllMembersDied (defeat screen).
class UIManager : public Component {
public:
    Ref<GameObject> looseScreen;
    Ref<GameObject> winScreen;
    // Heard as the win screen shows at the finish (the fanfare) and as the defeat screen shows.
    AudioClipRef winSound;
    AudioClipRef loseSound;
    // A reward landing in the wallet counts the cash label up over this many real seconds (a purchase
    // or any fall shows at once).
    float cashCountSeconds = 0.8f;

    static UIManager* instance() { return instance_.Get(); }

    // The joystick visuals on the child "Joystick"; nullptr when missing.
    JoystickUI* Joystick() const;
    UiText* cashText() const { return cashText_.Get(); }
    UiText* deathTimer() const { return deathTimer_.Get(); }
    GameObject* deathTimerObj() const { return deathTimerObj_.Get(); }
    GameObject* infinityTutor() const { return infinityTutor_.Get(); }

    // Shows the wallet's cash (0 without a wallet) in plain decimal, when the label exists; a rise
    // after the label first showed counts up to it (cashCountSeconds).
    void UpdateCashText();
    void HideInfinityTutor();
    // Deactivates the joystick's object, when it exists.
    void HideJoystic();
    // Activates looseScreen when set, then sends "Level_End" with "Lose".
    void ShowLooseScreen();
    // Activates winScreen when set, then sends "Level_End" with "Win".
    void ShowWinScreen();
    // Only when looseScreen is active itself: hides it, revives the squad from the grid (when roster and
    // steering exist) and clears steering's GameOver, then sets the time scale to 1.
    void ContinueGame();
    // Shows the respawn panel counting down from `spawnDelayTime` seconds ("0" format) in physics
    // steps, then hides it. A delay of 0 or below is logged and the panel is not shown.
    void ShowDeathTimer(float spawnDelayTime);
    bool WinScreenActive() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<UIManager>& type);

private:
    void FindReferences();
    Routine DeathTimerRoutine(float delay);

    static inline Ref<UIManager> instance_;
    Ref<UiText> cashText_;
    Ref<UiText> deathTimer_;
    Ref<GameObject> deathTimerObj_;
    Ref<GameObject> infinityTutor_;
    Ref<Component> joystick_;
    uint64_t allDiedSubscription_ = 0;
    uint64_t cashSubscription_ = 0;
    bool duplicate_ = false;
    // The count-up of the cash label: what it shows, from where to where, and how far along.
    int shownCash_ = -1;
    int countFrom_ = 0;
    int countTo_ = 0;
    float countElapsed_ = -1.0f; // below 0: not counting
};

} // namespace rs
