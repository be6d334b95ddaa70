/*
 * Moves the player between the grid (scene 0) and the battle scenes, and reports how a battle
 * ended. Going forward passes through Advance, which writes the next scene index and a raised
 * level count into the save record and remembers its answer in advancedTo_. Restarting, going
 * home, quitting and resuming leave the record alone; they count the bots through BattleProgress
 * and log a report through SendFinishEvent. StartPlay and RestartScene load the index that Start
 * copied from the record, so Start has to run before them.
 */
#include "flow/NextLevel.h"

#include "analytics/FirebaseEvents.h"
#include "analytics/LevelReport.h"
#include "flow/FlowBridge.h"
#include "flow/GameSettings.h"
#include "flow/LevelCatalog.h"
#include "flow/SoundSettings.h"
#include "flow/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "progress/SaveSystem.h"

#include <algorithm>

namespace rs {

namespace {

// The live record, or nullptr with a logged error naming the operation.
SaveData* Record(const char* operation) {
    // The pointer leads into the save component's own record, so a write through it changes the
    // live data, not a copy.
    if (SaveSystem* save = SaveSystem::instance())
        return &save->Data();
    Log::Error(std::string("NextLevel.") + operation +
               ": no save component exists (open the game from scene 0)");
    return nullptr;
}

int SavedLastLevelIndex() {
    SaveSystem* save = SaveSystem::instance();
    // Without a save component a default record supplies the index, so callers get a usable scene
    // instead of an error.
    return save ? save->Data().lastLevelIndex : SaveData{}.lastLevelIndex;
}

// The saved level's number in the analytics: its place in the play order.
int SavedLevelNumber() {
    // Read from the record at the moment of the call, so after Advance this is already the next
    // level's number.
    return LevelCatalog::Position(SavedLastLevelIndex());
}

} // namespace

void NextLevel::Start() {
    // Advance changes the record but not this copy, so RestartScene still loads the level that was
    // saved when this scene started.
    lastLevelIndex = SavedLastLevelIndex();
    // Every scene with an interface starts with the player's stored sound choices.
    SoundSettings::Restore();
    GameSettings::Restore();
}

void NextLevel::StartPlay() {
    FirebaseEvents::SendLevelStart(FirebaseEvents::StateStart, SavedLevelNumber());
    SceneManager::LoadScene(lastLevelIndex);
}

void NextLevel::GoToNextLevel() {
    GoToNextLevelRevardedCallback(false);
}

void NextLevel::GoToNextLevelRevarded() {
    GoToNextLevelRevardedCallback(false);
}

int NextLevel::Advance() {
    // Scene 0 is the grid and not a battle level, so 0 can mean "not advanced yet". If the win
    // screen has already advanced from scene 3 to 4, the next-level button gets 4 back here and
    // the level count is not raised twice.
    if (advancedTo_ > 0)
        return advancedTo_;
    const std::vector<int>& order = Engine::Get().PlayOrder();
    if (order.empty()) {
        Log::Error("NextLevel on " + gameObject().Path() +
                   ": the build list has no battle level to go on to");
        // Nothing is recorded in this case, and advancedTo_ stays 0, so a later call looks at the
        // order again.
        return SceneManager::ActiveSceneIndex();
    }
    const int active = SceneManager::ActiveSceneIndex();
    // The last level of the order (or a scene outside it) goes on to the cycle's start.
    const auto at = std::find(order.begin(), order.end(), active);
    // The end test has to come first, because stepping past end() is not allowed. With the order
    // 1, 2, 3, active scene 3 is last, and so is a scene that is not in the list; scene 2 is not.
    const bool last = at == order.end() || at + 1 == order.end();
    // The cycle start matters only when the order wraps, so a bad value is not logged before then.
    // This branch only logs; the scene itself comes from LevelCatalog::Next in either case.
    if (last && std::find(order.begin(), order.end(), cycleFromSceneIndex) == order.end()) {
        Log::Error("NextLevel on " + gameObject().Path() + ": cycleFromSceneIndex " +
                   std::to_string(cycleFromSceneIndex) + " is not a battle level (1 to " +
                   std::to_string(SceneManager::sceneCountInBuildSettings() - 1) + "); cycling to " +
                   std::to_string(order.front()));
    }
    const int next = LevelCatalog::Next(active, order, cycleFromSceneIndex);
    // Without a record the player still goes on to the next scene; only the progress is not noted.
    if (SaveData* data = Record("GoToNextLevel")) {
        data->lastLevelIndex = next;
        data->actualLevelNumber += 1;
    }
    // Set even when there was no record, so a second call returns the same scene without logging
    // the error again.
    advancedTo_ = next;
    return next;
}

void NextLevel::GoToNextLevelRevardedCallback(bool /*result*/) {
    // Has to run before the load, while the finished level is still the active scene, and before
    // SavedLevelNumber below, which reads the index written here.
    const int next = Advance();
    // Put back before either load, so the next scene runs at normal speed whatever scale this one
    // ended at.
    Time::SetTimeScale(1.0f);
    if (returnToMainMenuAfterLevelFinished) {
        SceneManager::LoadScene(0);
        return;
    }
    // Sent only when going straight on. By way of the grid, StartPlay sends the start event when
    // the player presses play.
    FirebaseEvents::SendLevelStart(FirebaseEvents::StateStart, SavedLevelNumber());
    SceneManager::LoadScene(next);
}

void NextLevel::RestartScene() {
    Time::SetTimeScale(1.0f);
    FirebaseEvents::SendLevelStart(FirebaseEvents::StateRestart, SavedLevelNumber());
    bool found = false;
    // The bots are counted before the load, which replaces the scene they belong to.
    const float progress = BattleProgress(found);
    // Without a battle controller there is no report, but the level still restarts.
    if (found)
        SendFinishEvent(progress, LevelReport::ResultLose);
    SceneManager::LoadScene(lastLevelIndex);
}

void NextLevel::nextLevelIntCallback() {
    SceneManager::LoadScene(0);
}

void NextLevel::GoHome() {
    Time::SetTimeScale(1.0f);
    // Scene 0 has no battle to report. In a battle scene the end event is sent even when no battle
    // controller is found; only the logged report depends on it.
    if (SceneManager::ActiveSceneIndex() >= 1) {
        bool found = false;
        const float progress = BattleProgress(found);
        if (found)
            SendFinishEvent(progress, LevelReport::ResultLeave);
        FirebaseEvents::SendEndLevel(FirebaseEvents::StateLeave, SavedLevelNumber());
    }
    SceneManager::LoadScene(0);
}

void NextLevel::SaveAmmo(int ammo) {
    Settings::SetInt("SpawnRockets", ammo);
}

float NextLevel::BattleProgress(bool& found) {
    int initial = 0;
    int current = 0;
    // The counts come back through the two references. Callers test `found` instead of the
    // returned number, since the 0 returned on failure does not by itself say that the battle is
    // missing.
    found = FlowBridge::BattleBotCounts(Engine::Get().world(), initial, current);
    if (!found) {
        Log::Error(
            "NextLevel: the scene has no object \"BattleManager\" with a BattleManager; no level report");
        return 0.0f;
    }
    return LevelReport::ProgressRatio(initial, current);
}

void NextLevel::SendFinishEvent(float progress, const std::string& result) {
    LevelReport::Level level;
    if (SaveSystem* save = SaveSystem::instance()) {
        // The report carries the place in the play order, the same number the events send, not the
        // raw scene index. Without a save component both level fields keep their defaults.
        level.lastLevelIndex = LevelCatalog::Position(save->Data().lastLevelIndex);
        level.actualLevelNumber = save->Data().actualLevelNumber;
    }
    level.sceneCount = SceneManager::sceneCountInBuildSettings();
    LevelReport::Finish finish;
    finish.result = result;
    finish.timeSinceLevelLoad = Time::timeSinceLevelLoad();
    finish.progress = progress;
    // The revive count sits on the save component itself, not in its record.
    finish.reviveClickCount = SaveSystem::instance() ? SaveSystem::instance()->reviveClickCount : 0;
    LevelReport::End(level, finish).WriteToLog();
}

void NextLevel::ReportLeave(bool resume) {
    if (SceneManager::ActiveSceneIndex() < 1)
        return;
    bool found = false;
    const float progress = BattleProgress(found);
    if (!found)
        return;
    UIManager* ui = UIManager::instance();
    // With the win screen up the level is already won, so it is not reported as left. Without a
    // UIManager the report is written.
    if (ui && ui->WinScreenActive())
        return;
    SendFinishEvent(progress, LevelReport::ResultLeave);
    if (resume)
        Log::Info("exited ok");
}

void NextLevel::OnApplicationQuit() {
    ReportLeave(false);
}

void NextLevel::OnApplicationPause(bool paused) {
    // `paused` is false when the application comes back, so this report is written on the return,
    // not on going into the background.
    if (!paused)
        ReportLeave(true);
}

void NextLevel::Register(TypeBuilder<NextLevel>& type) {
    // Advance is not offered as an operation; controls reach it through the GoToNextLevel
    // operations.
    type.Field("returnToMainMenuAfterLevelFinished", &NextLevel::returnToMainMenuAfterLevelFinished,
               "After a level, go back to the merge grid (scene 0) instead of straight into the next level.")
        .Field("cycleFromSceneIndex", &NextLevel::cycleFromSceneIndex,
               "The scene index that follows the last scene of the build list; 1 plays the cycle from its "
               "first level.",
               {0})
        .Field("lastLevelIndex", &NextLevel::lastLevelIndex,
               "The save record's level scene index, copied in before the first frame; leave it out.")
        .Operation("StartPlay", &NextLevel::StartPlay)
        .Operation("GoToNextLevel", &NextLevel::GoToNextLevel)
        .Operation("GoToNextLevelRevarded", &NextLevel::GoToNextLevelRevarded)
        .Operation("GoToNextLevelRevardedCallback", &NextLevel::GoToNextLevelRevardedCallback)
        .Operation("RestartScene", &NextLevel::RestartScene)
        .Operation("nextLevelIntCallback", &NextLevel::nextLevelIntCallback)
        .Operation("GoHome", &NextLevel::GoHome);
}

} // namespace rs
