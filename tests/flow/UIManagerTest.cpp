/*
 * Checks the battle screens: cash label, victory and defeat, respawn and revive countdowns, the
 * reward button, pause and settings. Part of the tests use the hand-written canvas of the fixture,
 * which keeps the controller apart from the game's layout; the later ones load the real battle
 * canvas template and press its buttons, so they also check its wiring. Both set up a scene, load
 * it, act through the controller or a button and read back texts, visibility, time scale, wallet,
 * save data and analytics events. A battle ends once, so a second end needs a continue or a fresh
 * load first.
 */
#include "flow/UIManager.h"

#include "FlowScenes.h"
#include "RecordingVibrator.h"
#include "flow/GameSettings.h"
#include "flow/IndicatorManager.h"
#include "flow/MultiplyButton.h"
#include "flow/ReviveButton.h"
#include "flow/SettingsPanel.h"
#include "flow/SoundSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "team/TeamManager.h"

namespace rs::test {
namespace {

const std::string kRewards = R"({"name": "Rewards", "components": [{"type": "GameManager"}]})";
const std::string kRoster = R"({"name": "PlayerTeam", "components": [{"type": "TeamManager"}]})";

class UIManagerTest : public FlowScenes {
protected:
    // Scene 1 is a battle level with the screen canvas (plus `canvasExtra`) and `objects`.
    void StartLevel(const std::string& objects = "", const std::string& canvasExtra = "") {
        // The bodies are joined with commas, and an empty `objects` must add none, since a
        // trailing comma is not valid JSON.
        Start(2,
              {{1, BattleCanvas(canvasExtra) + ", " + kRewards + (objects.empty() ? "" : ", " + objects)}});
        // Cleared before the load, because the level takes its squad from the saved grid.
        Save().gridObjs.fill(0); // no squad from the grid: the tests make their own
        Load(1);
        t().Frame();
    }
    // Needs a loaded level with a controller. Fetch it again after a load, as the controller
    // belongs to its scene.
    UIManager& Ui() { return *UIManager::instance(); }
    // Also finds hidden elements, which most screens are at first. The path must exist, as the
    // result is dereferenced.
    GameObject& Screen(const char* name) { return *FindAnywhere(t().world(), std::string("Canvas/") + name); }
};

TEST_F(UIManagerTest, FindsTheScreenElementsAndShowsTheCash) {
    StartLevel();
    ASSERT_NE(UIManager::instance(), nullptr);
    EXPECT_NE(Ui().Joystick(), nullptr);
    EXPECT_NE(Ui().deathTimer(), nullptr);
    EXPECT_EQ(Ui().cashText()->text, "400"); // refreshed by the reward settings' start
    CashManager::instance()->AddCash(25);
    // One second, longer than the 0.8 s the label takes to count up.
    t().Frame(60); // a rise counts up
    EXPECT_EQ(Ui().cashText()->text, "425");
    Ui().HideInfinityTutor();
    Ui().HideJoystic();
    EXPECT_FALSE(Screen("InfinityTutor").activeSelf());
    EXPECT_FALSE(Screen("Joystick").activeSelf());
    EXPECT_TRUE(t().Errors().empty());
}

TEST_F(UIManagerTest, ACanvasWithoutItsElementsLogsAndSkipsThem) {
    // The end screens are not set here either, so the calls below run with none of the
    // controller's elements present.
    Start(2, {{1, R"({"name": "Canvas", "components": [{"type": "UIManager"}]})"}});
    Load(1);
    t().Frame();
    for (const char* child : {"CoinBase/CashText", "DeathTimer", "InfinityTutor", "Joystick"}) {
        // A missing element is logged once, when the controller looks for it, and not again by the
        // calls that follow.
        EXPECT_EQ(CountLogged(std::string("missing child \"") + child + "\""), 1) << child;
    }
    Ui().UpdateCashText();
    Ui().HideJoystic();
    Ui().HideInfinityTutor();
    Ui().ShowDeathTimer(1.0f);
    Ui().ShowWinScreen();
    Ui().ShowLooseScreen(); // the battle ended with the win
    Ui().ContinueGame();
    // The win is reported even though there is no screen to show. The defeat after it and the
    // continue add nothing.
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_End 1 Win"});
}

TEST_F(UIManagerTest, ASecondControllerRemovesItselfAndTheFirstStays) {
    StartLevel(R"({"name": "Canvas2", "components": [{"type": "UIManager"}]})");
    // The second controller must not take over the shared instance before it removes itself.
    EXPECT_EQ(UIManager::instance()->gameObject().name, "Canvas");
    EXPECT_EQ(t().Find("Canvas2"), nullptr);
}

TEST_F(UIManagerTest, TheSquadsDeathShowsTheDefeatScreenOnceUntilAContinue) {
    StartLevel(kRoster);
    TeamManager* roster = TeamManager::instance();
    ASSERT_NE(roster, nullptr);
    // The roster's event is raised directly, so no member has to exist or die; the controller must
    // have subscribed to it during the load.
    roster->OnAllMembersDied.Invoke();
    EXPECT_TRUE(Screen("LooseScreen").activeSelf());
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_End 1 Lose"});
    roster->OnAllMembersDied.Invoke();
    EXPECT_EQ(BriefEvents().size(), 1u) << "a battle ends once";
    Ui().ContinueGame(); // the defeat is undone: the battle goes on and ends again
    roster->OnAllMembersDied.Invoke();
    EXPECT_EQ(BriefEvents().size(), 2u);
}

// The first of a victory and a defeat ends the battle; the other shows nothing and sends nothing.
TEST_F(UIManagerTest, ABattleEndsOnceTheFirstOfVictoryAndDefeatWins) {
    for (const bool winFirst : {true, false}) {
        StartLevel(kRoster);
        // Counting from here keeps the check to this battle, whatever the analytics file already
        // holds.
        const size_t before = BriefEvents().size();
        if (winFirst) {
            Ui().ShowWinScreen();
            Ui().ShowLooseScreen();
        } else {
            Ui().ShowLooseScreen();
            Ui().ShowWinScreen();
        }
        EXPECT_EQ(Screen("WinScreen").activeSelf(), winFirst);
        EXPECT_EQ(Screen("LooseScreen").activeSelf(), !winFirst);
        const std::vector<std::string> events = BriefEvents();
        ASSERT_EQ(events.size(), before + 1) << winFirst;
        EXPECT_EQ(events.back(), winFirst ? "Level_End 1 Win" : "Level_End 1 Lose");
    }
}

TEST_F(UIManagerTest, ContinueOnlyActsOnAShownDefeatScreen) {
    StartLevel(kRoster);
    Time::SetTimeScale(0.0f);
    Ui().ContinueGame(); // hidden: nothing, not even the time scale
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The screen is shown by hand, without a defeat: the continue goes by what is visible.
    Ui().looseScreen->SetActive(true);
    Ui().ContinueGame();
    EXPECT_FALSE(Screen("LooseScreen").activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(UIManagerTest, RespawnCountdownOf2point4SecondsShows2ThenEndsOn0) {
    StartLevel();
    Ui().ShowDeathTimer(2.4f);
    GameObject& panel = Screen("DeathTimer");
    EXPECT_TRUE(panel.activeSelf());
    // Taken before the first step, so the list starts with the text that ShowDeathTimer itself
    // sets.
    std::vector<std::string> shown{Ui().deathTimer()->text};
    int steps = 0;
    // The limit of 500 steps, ten seconds, ends the test if the panel never closes.
    while (panel.activeSelf() && steps < 500) {
        t().PhysicsSteps(1);
        ++steps;
        // Keeps changes of the text only, so 120 steps shrink to the three values shown.
        if (shown.back() != Ui().deathTimer()->text)
            shown.push_back(Ui().deathTimer()->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1", "0"}));
    // 2.4 s at 0.02 s a step make 120 steps; one either way allows for rounding in the sum.
    EXPECT_NEAR(steps, 120, 1);
    EXPECT_FALSE(panel.activeSelf());

    // The countdown runs in physics steps: nothing moves at time scale 0.
    Ui().ShowDeathTimer(3.0f);
    Time::SetTimeScale(0.0f);
    // A second of frames passes, but at time scale 0 they bring no physics step.
    t().Frame(60);
    EXPECT_EQ(Ui().deathTimer()->text, "3");
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(UIManagerTest, ReviveRingEmptiesInRealTimeWhileTheGameIsFrozen) {
    StartLevel("", R"(, {"name": "Revive", "components": [{"type": "RectTransform"},
        {"type": "Image", "fillMethod": "Radial360"},
        {"type": "AudioSource"},
        {"type": "ReviveButton", "goldBackground": {"object": "Canvas/Revive", "component": "Image"},
         "ReviveDisplayTime": 5, "clockSound": "sounds/clock_tick.wav",
         "audioSource": {"object": "Canvas/Revive", "component": "AudioSource"},
         "secondsText": {"object": "Canvas/Revive/Seconds", "component": "Text"}}],
        "children": [{"name": "Seconds", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    GameObject& revive = Screen("Revive");
    auto* seconds = t().Get<UiText>("Canvas/Revive/Seconds");
    auto* ring = revive.GetComponent<UiImage>();
    auto* sound = revive.GetComponent<AudioSource>();
    // The sound is neither looped nor started by the scene text, so the revive button must have
    // done both.
    EXPECT_TRUE(sound->loop());
    EXPECT_TRUE(sound->isPlaying());
    Time::SetTimeScale(0.0f);
    // StartLevel has run one frame already: 1 + 149 frames are 2.5 s, half of the 5 s shown.
    t().Frame(149); // 2.5 s of real time in all
    EXPECT_NEAR(ring->fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(seconds->text, "3"); // whole seconds left, rounded up
    // Now 305 frames, a little over 5 s, so the countdown has run out and hidden the button and
    // stopped the sound.
    t().Frame(155);
    EXPECT_FALSE(revive.activeSelf());
    EXPECT_FALSE(sound->isPlaying());

    revive.SetActive(true); // again without a reset: gone in its first frame
    t().Frame();
    EXPECT_FALSE(revive.activeSelf());

    // Resetting works while the button is hidden, and fills the ring at once, before a frame runs.
    revive.GetComponent<ReviveButton>()->ResetTimer();
    EXPECT_EQ(ring->fillAmount(), 1.0f);
    revive.SetActive(true);
    // A sixth of a second is enough to tell a full countdown from a spent one, which would hide
    // the button in its first frame.
    t().Frame(10);
    EXPECT_TRUE(revive.activeSelf());
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(UIManagerTest, RewardButtonPaysTheLevelCashAndTheSquadBonus) {
    std::string members;
    for (int i = 0; i < 5; ++i) {
        // Each member starts with a comma, so the list can follow the roster's object directly.
        members += R"(, {"name": "M)" + std::to_string(i) +
                   R"(", "tag": "Player", "components": [{"type": "PlayerController"}]})";
    }
    StartLevel(kRoster + members,
               R"(, {"name": "Reward", "active": false, "components": [{"type": "RectTransform"},
        {"type": "MultiplyButton",
         "teamMatesCashText": {"object": "Canvas/Reward/Bonus", "component": "Text"},
         "teamMatesCountText": {"object": "Canvas/Reward/Count", "component": "Text"},
         "levelCashText": {"object": "Canvas/Reward/Level", "component": "Text"}}],
      "children": [{"name": "Bonus", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})");
    TeamManager* roster = TeamManager::instance();
    for (int i = 0; i < 5; ++i) {
        roster->AddMember(*t().Find("M" + std::to_string(i)));
    }
    // Exactly five matters for the sums below: a member counted twice or left out would change the
    // bonus.
    ASSERT_EQ(roster->TeamMemberTransforms().size(), 5u);
    CashManager& wallet = *CashManager::instance();
    wallet.SetLevelCash(800);
    const int before = wallet.Cash();
    GameObject& reward = Screen("Reward");
    // Showing the button is what pays the level's cash; no frame is needed for it.
    reward.SetActive(true);
    EXPECT_EQ(wallet.Cash(), before + 800);
    EXPECT_EQ(t().Get<UiText>("Canvas/Reward/Level")->text, "800");
    EXPECT_EQ(t().Get<UiText>("Canvas/Reward/Count")->text, "x5");
    // Five members at 50 each.
    EXPECT_EQ(t().Get<UiText>("Canvas/Reward/Bonus")->text, "+250");
    auto* button = reward.GetComponent<MultiplyButton>();
    // Each press pays the bonus of 250 again, which makes the 500 below.
    button->AddMultipiedCash();
    button->AddMultipiedCash();
    EXPECT_EQ(wallet.Cash(), before + 800 + 500);
    reward.SetActive(false);
    // Hiding and showing pays the level's 800 once more, so showing the reward screen twice in a
    // level would pay twice.
    reward.SetActive(true);
    EXPECT_EQ(wallet.Cash(), before + 800 + 500 + 800);
    // The wallet's label counts up as the reward lands: part of the way after a quarter of its
    // 0.8 s, all of it by the end.
    t().Frame(12);
    // 12 frames are 0.2 s. The label must have left the old amount without having reached the new
    // one.
    const int midway = std::stoi(Ui().cashText()->text);
    EXPECT_GT(midway, before);
    EXPECT_LT(midway, wallet.Cash());
    // 52 frames in all, about 0.87 s, just past the end of the count-up.
    t().Frame(40);
    EXPECT_EQ(Ui().cashText()->text, std::to_string(wallet.Cash()));
    // A fall (a purchase) shows at once.
    wallet.SpendCash(100);
    // No frame runs between the purchase and this check, so the label cannot have counted down to
    // the value.
    EXPECT_EQ(Ui().cashText()->text, std::to_string(wallet.Cash()));
}

} // namespace
} // namespace rs::test

namespace rs::test {
namespace {

TEST_F(UIManagerTest, TheBattleCanvasTemplateWiresItsScreensAndControls) {
    Start(3, {{2, R"({"name": "BattleManager", "components": [{"type": "BattleManager"}]},
                    {"name": "Rewards", "components": [{"type": "GameManager"}]},
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"template": "templates/ui/BattleCanvas.json", "name": "Canvas"})"}});
    // The restart reloads the saved level, so the save must name the scene that is being loaded.
    Save().lastLevelIndex = 2;
    Load(2);
    t().Frame();
    // An unresolved reference or unknown component in the template would be expected to show up
    // here as a logged error.
    EXPECT_EQ(t().Errors(), std::vector<std::string>{});
    UIManager& ui = *UIManager::instance();
    EXPECT_NE(ui.Joystick(), nullptr);
    EXPECT_NE(ui.deathTimer(), nullptr);
    EXPECT_NE(ui.infinityTutor(), nullptr);
    EXPECT_NE(IndicatorManager::instance(), nullptr);
    EXPECT_EQ(ui.cashText()->text, "400");

    ui.ShowLooseScreen();
    auto* restart = FindAnywhere(t().world(), "Canvas/LooseScreen/Restart")->GetComponent<Button>();
    ASSERT_NE(restart, nullptr);
    // Invoking the click runs what the template has attached to the button, without going through
    // pointer input.
    restart->onClick.Invoke();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 2);
    // The defeat is reported when the screen appears and the restart when the button is pressed,
    // in that order.
    EXPECT_EQ(BriefEvents(), (std::vector<std::string>{"Level_End 2 Lose", "Level_Start 2 Restart"}));
    EXPECT_EQ(CountLogged("result=\"lose\""), 1);

    CashManager::instance()->SetLevelCash(300);
    // The scene was reloaded, so the controller is fetched anew; `ui` above refers to the one that
    // went with the old scene.
    UIManager::instance()->ShowWinScreen();
    // 400 at the start and 300 for the level.
    EXPECT_EQ(CashManager::instance()->Cash(), 700); // the reward button paid the level's cash when shown
    // Collecting the reward also ends the level: the flow advances the save and returns to the
    // merge grid.
    FindAnywhere(t().world(), "Canvas/WinScreen/Reward")->GetComponent<Button>()->onClick.Invoke();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(Save().lastLevelIndex, 1); // the last scene of three cycles back to 1
}

TEST_F(UIManagerTest, HomeFromThePausePanelReportsTheLevelAsLeftAndKeepsTheSavedLevel) {
    Start(3, {{2, R"({"name": "BattleManager", "components": [{"type": "BattleManager"}]},
                    {"name": "Rewards", "components": [{"type": "GameManager"}]},
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"template": "templates/ui/BattleCanvas.json", "name": "Canvas"})"}});
    Save().lastLevelIndex = 2;
    // Both saved values are set to known numbers, so an advance by mistake would be visible at the
    // end.
    Save().actualLevelNumber = 4;
    Load(2);
    t().Frame();
    FindAnywhere(t().world(), "Canvas/PauseButton")->GetComponent<Button>()->onClick.Invoke();
    t().Frame();
    // Home is pressed with the game frozen, so leaving must both work at time scale 0 and set it
    // back to 1.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    FindAnywhere(t().world(), "Canvas/PausePanel/Panel/Home")->GetComponent<Button>()->onClick.Invoke();
    t().Frame();
    EXPECT_EQ(ActiveScene(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Leaving sends its own end event, and no start event follows until play is pressed on the
    // grid.
    EXPECT_EQ(BriefEvents(), std::vector<std::string>{"Level_End 2 Leave"});
    EXPECT_EQ(CountLogged("result=\"leave\""), 1);
    // Nothing advanced: PLAY starts the same level again.
    EXPECT_EQ(Save().lastLevelIndex, 2);
    EXPECT_EQ(Save().actualLevelNumber, 4);
}

TEST_F(UIManagerTest, TheWinIsFeltOnlyWhileVibrationIsOnInTheSettings) {
    // Collects the pulses for the length of the test. It is created before the engine starts, so
    // none can be missed.
    RecordingVibrator::Scope vibration;
    Start(2, {{1, R"({"name": "BattleManager", "components": [{"type": "BattleManager"}]},
                    {"name": "Rewards", "components": [{"type": "GameManager"}]},
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"template": "templates/ui/BattleCanvas.json", "name": "Canvas"})"}});
    Load(1);
    t().Frame();
    Ui().ShowWinScreen();
    EXPECT_EQ(vibration.log->pulses, std::vector<int>{UIManager::kWinPulseMs});
    // Switched off in the settings panel: stored, and nothing is felt from then on, in this scene or the
    // next.
    GameObject* settings = FindAnywhere(t().world(), "Canvas/Settings");
    settings->GetComponent<SettingsPanel>()->Open();
    // Pressed through the panel's own button, so the wiring, the stored setting and its use are
    // checked together.
    FindAnywhere(t().world(), "Canvas/Settings/Window/Panel/Vibration")
        ->GetComponent<Button>()
        ->onClick.Invoke();
    EXPECT_FALSE(GameSettings::VibrationOn());
    Ui().ShowWinScreen();
    // The first battle has ended already. The reload gives a fresh one, in which a win would pulse
    // again if the stored setting were ignored.
    Load(1);
    t().Frame();
    Ui().ShowWinScreen();
    EXPECT_EQ(vibration.log->pulses.size(), 1u);
}

TEST_F(UIManagerTest, TheBattleHudPausesShowsWhereTheLevelStandsAndSpellsOutTheRewards) {
    Start(2, {{1, R"({"name": "BattleManager", "components": [{"type": "BattleManager", "deathMatch": true}]},
                    {"name": "Rewards", "components": [{"type": "GameManager"}]},
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"template": "templates/ui/BattleCanvas.json", "name": "Canvas"})"}});
    Save().actualLevelNumber = 7;
    Load(1);
    t().Frame();
    // The label shows the running level number from the save, 7, not the scene's index, 1.
    EXPECT_EQ(t().Get<UiText>("Canvas/LevelLabel")->text, "LEVEL 7");
    // The scene has no object tagged Bot, so the death match counts none left.
    EXPECT_EQ(t().Get<UiText>("Canvas/Progress/ProgressText")->text, "0 BOTS LEFT");

    // Pause freezes game time and hides the battle's hint; sound off is stored and silences the mixer.
    auto press = [&](const std::string& path) {
        // Clicks and then runs one frame, so that what the click changed is in place before the
        // next check.
        FindAnywhere(t().world(), path)->GetComponent<Button>()->onClick.Invoke();
        t().Frame();
    };
    press("Canvas/PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Screen("PausePanel").activeSelf());
    EXPECT_FALSE(Screen("InfinityTutor").activeSelf());
    // Settings from the pause panel: the panel's buttons give way to it and come back when it closes.
    press("Canvas/PausePanel/Panel/SettingsButton");
    EXPECT_TRUE(Screen("Settings/Window").activeSelf());
    EXPECT_FALSE(Screen("PausePanel/Panel").activeSelf());
    EXPECT_FALSE(Screen("Settings/Window/Panel/Reset").activeSelf()); // no reset in a battle
    press("Canvas/Settings/Window/Panel/Sound");
    EXPECT_EQ(t().Get<UiText>("Canvas/Settings/Window/Panel/Sound/Label")->text, "SOUND: OFF");
    // The default of 1 makes a setting that was never written read as on, so 0 proves it was
    // stored.
    EXPECT_EQ(Settings::GetInt(SoundSettings::kSoundKey, 1), 0);
    EXPECT_EQ(AudioSystem::Get().Channels().MasterVolume(), 0.0f);
    Slider* volume = FindAnywhere(t().world(), "Canvas/Settings/Window/Panel/Volume")->GetComponent<Slider>();
    // The slider runs from 0 to 1 and the setting holds whole percent, so 0.4 is stored as 40. It
    // is moved while the sound is off, which must not lose the value.
    volume->SetValue(0.4f);
    EXPECT_EQ(Settings::GetInt(SoundSettings::kVolumeKey), 40);
    EXPECT_EQ(t().Get<UiText>("Canvas/Settings/Window/Panel/VolumeValue")->text, "40%");
    ASSERT_NE(volume->handleRect.Get(), nullptr); // the bar has its handle, at the value
    EXPECT_FLOAT_EQ(volume->handleRect->anchorMin.x, 0.4f);
    press("Canvas/Settings/Window/Panel/Close");
    EXPECT_FALSE(Screen("Settings/Window").activeSelf());
    // Closing the settings goes back to the pause panel and not to the battle; time stays frozen
    // until Resume is pressed.
    EXPECT_TRUE(Screen("PausePanel/Panel").activeSelf());
    press("Canvas/PausePanel/Panel/Resume");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Screen("PausePanel").activeSelf());
    EXPECT_TRUE(Screen("InfinityTutor").activeSelf()); // what the panel covered comes back

    // The stored choice comes back with the next scene (and the next start).
    AudioSystem::Get().Channels().SetMasterVolume(1.0f);
    // The mixer was turned up by hand just before, so silence after the load shows that the stored
    // choice was applied again.
    Load(1);
    t().Frame();
    EXPECT_EQ(AudioSystem::Get().Channels().MasterVolume(), 0.0f);
    SoundSettings::SetSoundOn(true);
    // Switching the sound on brings back the 40% chosen while it was off, not full volume.
    EXPECT_FLOAT_EQ(AudioSystem::Get().Channels().MasterVolume(), 0.4f);
    // The music switch silences the music stream alone.
    SoundSettings::SetMusicOn(false);
    EXPECT_EQ(AudioSystem::Get().Channels().MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(AudioSystem::Get().Channels().MasterVolume(), 0.4f);
    SoundSettings::SetMusicOn(true);
    EXPECT_EQ(AudioSystem::Get().Channels().MusicVolume(), 1.0f);
    // This is the panel of the reloaded scene, so its slider and label must be filled from the
    // stored settings.
    press("Canvas/PauseButton");
    press("Canvas/PausePanel/Panel/SettingsButton");
    EXPECT_FLOAT_EQ(
        FindAnywhere(t().world(), "Canvas/Settings/Window/Panel/Volume")->GetComponent<Slider>()->value(),
        0.4f);
    EXPECT_EQ(t().Get<UiText>("Canvas/Settings/Window/Panel/Sound/Label")->text, "SOUND: ON");
    press("Canvas/Settings/Window/Panel/Close");
    press("Canvas/PausePanel/Panel/Resume");
    // Takes percent, unlike the slider's 0 to 1.
    SoundSettings::SetVolume(100);

    // The defeat screen hides the hint and the pause button.
    UIManager::instance()->ShowLooseScreen();
    t().Frame();
    EXPECT_FALSE(Screen("InfinityTutor").activeSelf());
    EXPECT_FALSE(Screen("PauseButton").activeSelf());
    // The continue also reopens the battle. Without it the victory below would be ignored, as the
    // defeat had already ended the battle.
    UIManager::instance()->ContinueGame();
    t().Frame();
    EXPECT_TRUE(Screen("PauseButton").activeSelf());

    CashManager::instance()->SetLevelCash(300);
    UIManager::instance()->ShowWinScreen();
    t().Frame();
    EXPECT_EQ(t().Get<UiText>("Canvas/WinScreen/Reward/LevelCash")->text, "300");
    // There is no squad in this scene, so the caption shows 0 members at 50 each and the bonus is
    // nothing.
    EXPECT_EQ(t().Get<UiText>("Canvas/WinScreen/Reward/SquadCaption")->text, "Squad 0 \u00d7 50");
    // The level's 300 are in the wallet already: COLLECT adds the squad bonus (none here), NEXT nothing.
    EXPECT_EQ(t().Get<UiText>("Canvas/WinScreen/Reward/Total")->text, "+0");
    EXPECT_EQ(t().Get<UiText>("Canvas/WinScreen/Reward/TotalCaption")->text, "COLLECT");
    EXPECT_EQ(t().Get<UiText>("Canvas/WinScreen/Next/Label")->text, "NEXT (+0)");
}

// The battle canvas's Continue press restarts the revive countdown, so every defeat of a level offers
// the full time to continue, not what the earlier ones left of it.
TEST_F(UIManagerTest, EachDefeatOffersTheFullReviveCountdown) {
    Start(2, {{1, R"({"name": "BattleManager", "components": [{"type": "BattleManager"}]},
                    {"name": "Rewards", "components": [{"type": "GameManager"}]},
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
                    {"template": "templates/ui/BattleCanvas.json", "name": "Canvas"})"}});
    Load(1);
    t().Frame();
    GameObject& revive = Screen("LooseScreen/Continue");
    // Read from the component, so the test follows the template when its countdown is changed.
    const float full = revive.GetComponent<ReviveButton>()->ReviveDisplayTime;
    // The frame counts below go half a second either side of the end, which needs a countdown
    // clearly longer than that.
    ASSERT_GT(full, 1.0f);
    // With 5 s, for example, (5 - 0.5) × 60 gives 270 frames.
    const int almostAll = static_cast<int>((full - 0.5f) * 60.0f);
    // One defeat would pass without any reset. In the second, a countdown that kept its remaining
    // half second would run out long before the wait is over.
    for (int defeat = 1; defeat <= 3; ++defeat) {
        SCOPED_TRACE(defeat);
        Ui().ShowLooseScreen();
        // Asks for visibility through the parents, since the button shows only while the defeat
        // screen around it does.
        ASSERT_TRUE(revive.activeInHierarchy());
        t().Frame(almostAll);
        EXPECT_TRUE(revive.activeInHierarchy()) << "half a second before the end of the countdown";
        // Pressing Continue closes the defeat screen, which lets the next round show it again, and
        // restarts the countdown.
        revive.GetComponent<Button>()->onClick.Invoke();
        EXPECT_FALSE(Screen("LooseScreen").activeSelf());
    }
    Ui().ShowLooseScreen();
    // With 5 s this would be 330 frames, half a second past the end.
    t().Frame(static_cast<int>((full + 0.5f) * 60.0f));
    // Checks the button's own state, because the defeat screen around it may stay open when the
    // offer to continue has gone.
    EXPECT_FALSE(revive.activeSelf()) << "a countdown left to run out still hides the button";
}

} // namespace
} // namespace rs::test
