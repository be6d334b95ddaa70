/*
 * Drives a scene's on-screen interface: the cash label, the respawn countdown and the screens that
 * end a battle. Awake claims the shared instance, looks up the child elements and subscribes to
 * cash changes; Start adds the subscription that opens the defeat screen, and OnDestroy drops
 * both. A cash change either rewrites the label at once or sets up a count that LateUpdate plays
 * out frame by frame. Both end screens pass through EndBattle, whose battleEnded_ flag blocks a
 * second ending until ResumeBattle clears it, as ContinueGame does.
 */
#include "flow/UIManager.h"

#include "analytics/FirebaseEvents.h"
#include "flow/FlowBridge.h"
#include "flow/LevelCatalog.h"
#include "flow/NextLevel.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Vibration.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"
#include "team/JoystickUI.h"

#include <cmath>
#include <string>

namespace rs {

namespace {

// The "0" number format: a whole number, halves rounded away from zero.
std::string WholeNumber(float value) {
    return std::to_string(std::lround(static_cast<double>(value)));
}

// Without a SaveSystem the default of a fresh SaveData stands in, so EndBattle still has an index
// to report.
int SavedLastLevelIndex() {
    SaveSystem* save = SaveSystem::instance();
    return save ? save->Data().lastLevelIndex : SaveData{}.lastLevelIndex;
}

} // namespace

// The reference is held as a plain Component, so the cast recovers the concrete type; an empty
// reference gives nullptr.
JoystickUI* UIManager::Joystick() const {
    return dynamic_cast<JoystickUI*>(joystick_.Get());
}

void UIManager::Awake() {
    if (UIManager* live = instance(); live && live != this) {
        live->FindReferences();
        // Start and OnDestroy test this flag and return early, because a duplicate leaves Awake
        // before subscribing and so has nothing to subscribe or release.
        duplicate_ = true;
        gameObject().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    FindReferences();
    // The amount passed with the event is ignored: UpdateCashText reads the wallet itself, so
    // calling it directly gives the same result.
    cashSubscription_ = CashManager::cashChanged().Subscribe(*this, [this](int) { UpdateCashText(); });
}

void UIManager::FindReferences() {
    Transform& root = transform();
    const std::string where = "UIManager on " + gameObject().Path() + ": ";
    auto child = [&](const char* path) -> GameObject* {
        Transform* found = root.Find(path);
        if (!found)
            Log::Error(where + "missing child \"" + path + "\"");
        return found ? &found->gameObject() : nullptr;
    };
    auto label = [&](const char* path) -> UiText* {
        GameObject* object = child(path);
        UiText* text = object ? object->GetComponent<UiText>() : nullptr;
        if (object && !text)
            Log::Error(where + "\"" + path + "\" has no Text");
        return text;
    };
    cashText_ = label("CoinBase/CashText");
    deathTimerObj_ = child("DeathTimer");
    // Looked up only when the panel exists, so a missing panel logs one error instead of two.
    deathTimer_ = deathTimerObj_ ? label("DeathTimer/Timer") : nullptr;
    infinityTutor_ = child("InfinityTutor");
    GameObject* joystickObject = child("Joystick");
    joystick_ = joystickObject ? FlowBridge::FindJoystick(*joystickObject) : nullptr;
    if (joystickObject && !joystick_)
        Log::Error(where + "\"Joystick\" has no JoystickUI");
}

void UIManager::Start() {
    if (duplicate_)
        return;
    FlowBridge::SubscribeAllMembersDied(
        *this, [this] { ShowLooseScreen(); }, allDiedSubscription_);
}

void UIManager::OnDestroy() {
    if (duplicate_)
        return;
    CashManager::cashChanged().Unsubscribe(cashSubscription_);
    if (allDiedSubscription_ != 0)
        FlowBridge::UnsubscribeAllMembersDied(allDiedSubscription_);
}

void UIManager::UpdateCashText() {
    UiText* label = cashText_.Get();
    if (!label)
        return;
    const CashManager* wallet = CashManager::instance();
    const int cash = wallet ? wallet->Cash() : 0;
    // shownCash_ starts at -1, so the first call writes the amount without counting. If the label
    // shows 100 and the wallet holds 150, a count from 100 to 150 begins. A reward landing
    // mid-count starts again from the number then on the label, so it doesn't jump. The check on
    // cashCountSeconds also keeps LateUpdate from dividing by zero.
    if (shownCash_ >= 0 && cash > shownCash_ && cashCountSeconds > 0.0f) {
        countFrom_ = shownCash_;
        countTo_ = cash;
        countElapsed_ = 0.0f;
        return;
    }
    // Stops a count in progress; otherwise LateUpdate would overwrite this amount on the next
    // frame.
    countElapsed_ = -1.0f;
    shownCash_ = cash;
    label->text = std::to_string(cash);
}

void UIManager::LateUpdate() {
    if (countElapsed_ < 0.0f)
        return;
    countElapsed_ += Time::unscaledDeltaTime();
    // Capped at 1 so that a long frame ends exactly on countTo_. Counting from 100 to 150 over 0.8
    // s, 0.4 s elapsed gives a share of 0.5 and shows 125.
    const float share = std::min(1.0f, countElapsed_ / cashCountSeconds);
    shownCash_ =
        countFrom_ + static_cast<int>(std::lround(static_cast<float>(countTo_ - countFrom_) * share));
    if (UiText* label = cashText_.Get())
        label->text = std::to_string(shownCash_);
    if (share >= 1.0f)
        countElapsed_ = -1.0f;
}

void UIManager::HideInfinityTutor() {
    if (GameObject* tutor = infinityTutor_.Get())
        tutor->SetActive(false);
}

void UIManager::HideJoystic() {
    if (Component* joystick = joystick_.Get())
        joystick->gameObject().SetActive(false);
}

namespace {

// The jingles are heard as made: no pitch or volume variation.
void PlayPlain(const AudioClipRef& clip) {
    AudioLimiter::Get().Play(AudioSystem::Get(), clip.path(), false, 1.0f, false);
}

} // namespace

bool UIManager::EndBattle(bool victory) {
    if (battleEnded_)
        return false;
    // Set before the event and the level advance, so a call arriving during either is turned away.
    battleEnded_ = true;
    // The event names the level that was played, before a victory advances the record.
    FirebaseEvents::SendEndLevel(victory ? FirebaseEvents::StateWin : FirebaseEvents::StateLose,
                                 LevelCatalog::Position(SavedLastLevelIndex()));
    if (victory)
        for (NextLevel* progression : gameObject().world().FindObjectsOfType<NextLevel>())
            progression->Advance();
    return true;
}

void UIManager::PlayWinSound() {
    PlayPlain(winSound);
}

void UIManager::ShowLooseScreen() {
    if (!EndBattle(false))
        return;
    if (GameObject* screen = looseScreen.Get())
        screen->SetActive(true);
    PlayPlain(loseSound);
}

void UIManager::ShowWinScreen() {
    if (!EndBattle(true))
        return;
    if (GameObject* screen = winScreen.Get())
        screen->SetActive(true);
    PlayPlain(winSound);
    Vibration::Pulse(kWinPulseMs, 1.0f);
}

bool UIManager::WinScreenActive() const {
    GameObject* screen = winScreen.Get();
    // Tests the whole hierarchy: a win screen that is active itself but sits under an inactive
    // parent counts as not showing.
    return screen && screen->activeInHierarchy();
}

void UIManager::ContinueGame() {
    GameObject* screen = looseScreen.Get();
    if (!screen || !screen->activeSelf())
        return;
    screen->SetActive(false);
    // Without this EndBattle would keep returning false, and neither a later win nor a later
    // defeat could show its screen.
    ResumeBattle();
    FlowBridge::ReviveTeam();
    Time::SetTimeScale(1.0f);
}

void UIManager::ShowDeathTimer(float spawnDelayTime) {
    // Written as a negated comparison so that NaN is rejected along with zero and negatives;
    // DeathTimerRoutine divides by this value.
    if (!(spawnDelayTime > 0.0f)) {
        Log::Error("UIManager on " + gameObject().Path() + ": ShowDeathTimer needs a delay above 0, not " +
                   std::to_string(spawnDelayTime));
        return;
    }
    GameObject* panel = deathTimerObj_.Get();
    if (!panel) {
        Log::Error("UIManager on " + gameObject().Path() + ": no \"DeathTimer\" to show");
        return;
    }
    panel->SetActive(true);
    if (UiText* label = deathTimer_.Get())
        label->text = WholeNumber(spawnDelayTime);
    StartRoutine(DeathTimerRoutine(spawnDelayTime));
}

// Advances progress from 0 to 1 by the fixed step's share of the delay. With a delay of 3 s, after
// 1 s progress is about 0.33 and the label reads "2". Since the remaining time is rounded, "0"
// appears during the last half second.
Routine UIManager::DeathTimerRoutine(float delay) {
    float progress = 0.0f;
    while (true) {
        // Fetched anew on each pass, because the label may have gone while the routine was
        // suspended.
        UiText* label = deathTimer_.Get();
        if (!label)
            co_return;
        label->text = WholeNumber(delay * (1.0f - progress));
        co_await WaitForFixedUpdate{};
        progress += Time::fixedDeltaTime() / delay;
        if (progress >= 1.0f)
            break;
    }
    if (GameObject* panel = deathTimerObj_.Get(); panel && panel->activeSelf())
        panel->SetActive(false);
}

// The registered names are string literals separate from the member pointers, so renaming a member
// in C++ leaves its registered name unchanged.
void UIManager::Register(TypeBuilder<UIManager>& type) {
    type.Field("looseScreen", &UIManager::looseScreen,
               "The defeat screen shown when the whole squad is down.")
        .Field("winScreen", &UIManager::winScreen, "The win screen.")
        .Field("winSound", &UIManager::winSound, "Heard as the win screen shows.")
        .Field("loseSound", &UIManager::loseSound, "Heard as the defeat screen shows.")
        .Field("cashCountSeconds", &UIManager::cashCountSeconds,
               "Seconds the cash label takes to count up to a reward that lands; 0 shows it at once.")
        .Operation("UpdateCashText", &UIManager::UpdateCashText)
        .Operation("HideInfinityTutor", &UIManager::HideInfinityTutor)
        .Operation("HideJoystic", &UIManager::HideJoystic)
        .Operation("ShowLooseScreen", &UIManager::ShowLooseScreen)
        .Operation("ShowWinScreen", &UIManager::ShowWinScreen)
        .Operation("ContinueGame", &UIManager::ContinueGame)
        .Operation("ShowDeathTimer", &UIManager::ShowDeathTimer);
}

} // namespace rs
