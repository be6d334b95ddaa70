#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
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
    // The pulse felt with the win screen (when vibration is on).
    static constexpr int kWinPulseMs = 120;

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
    // Activates looseScreen when set, plays loseSound and sends "Level_End" with "Lose" — unless the
    // battle has already ended (EndBattle).
    void ShowLooseScreen();
    // Activates winScreen when set, plays winSound and sends "Level_End" with "Win" — unless the
    // battle has already ended (EndBattle).
    void ShowWinScreen();
    // Every end screen, however it is reached, comes through here first: a battle ends once, and the
    // first of a victory and a defeat wins (the other is never shown). Returns false, doing nothing,
    // when the battle has ended already; otherwise sends "Level_End" ("Win" or "Lose") and, on a
    // victory, advances the level record (NextLevel::Advance) in the same frame as the reward is paid,
    // so that the two are saved together.
    bool EndBattle(bool victory);
    bool BattleEnded() const { return battleEnded_; }
    // A defeat was undone (the squad revived, the player's tower restored): the battle goes on and
    // may end again.
    void ResumeBattle() { battleEnded_ = false; }
    // The win jingle, for end screens shown by others (a death match's last bot).
    void PlayWinSound();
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
    bool battleEnded_ = false;
    // The count-up of the cash label: what it shows, from where to where, and how far along.
    int shownCash_ = -1;
    int countFrom_ = 0;
    int countTo_ = 0;
    float countElapsed_ = -1.0f; // below 0: not counting
};

} // namespace rs
