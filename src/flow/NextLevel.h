#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

class BattleManager;

// Level progression, in the merge scene and in every battle level; its operations are bound to the
// play, next-level and restart controls. Scene 0 is the merge grid, 1 … N − 1 the battle levels.
class NextLevel : public Component {
public:
    bool returnToMainMenuAfterLevelFinished = true;
    int cycleFromSceneIndex = 1;
    // The save record's lastLevelIndex, copied before this component's first frame.
    int lastLevelIndex = 1;

    // Sends "Level_Start"/"Start", then loads scene lastLevelIndex.
    void StartPlay();
    void GoToNextLevel();
    void GoToNextLevelRevarded();
    // Advance(), time scale 1, then scene 0 (or, with returnToMainMenuAfterLevelFinished clear,
    // "Level_Start"/"Start" and the next scene). `result` is ignored.
    void GoToNextLevelRevardedCallback(bool result);
    // Advances the level record once per battle: lastLevelIndex = active scene + 1
    // (cycleFromSceneIndex after the last scene), actualLevelNumber + 1. The win screen does it as it
    // pays the reward, so that leaving the game there keeps both; a second call changes nothing.
    // Returns the scene index advanced to.
    int Advance();
    // Time scale 1, "Level_Start"/"Restart", the end report with "lose", then scene lastLevelIndex.
    void RestartScene();
    void nextLevelIntCallback();
    // The pause panel's way home: the level is reported as left (the end report with "leave" and
    // "Level_End"/"Leave"), the time scale goes back to 1 and the grid (scene 0) loads. The saved level
    // stays where it was, so PLAY starts the same level again.
    void GoHome();
    // Writes the stored integer setting "SpawnRockets" = `ammo` (the rocket launcher's Ammo).
    static void SaveAmmo(int ammo);

    // Builds the level end report (result "win", "lose" or "leave") and writes it to the log.
    static void SendFinishEvent(float progress, const std::string& result);
    // initialBotCount / current bots of the scene's "BattleManager", +infinity with none left; 0 with
    // a logged error when the object or its battle controller is missing.
    static float BattleProgress(bool& found);

    void Start() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    static void Register(TypeBuilder<NextLevel>& type);

private:
    void ReportLeave(bool resume);
    int advancedTo_ = 0; // the scene Advance() advanced to, 0 before
};

} // namespace rs
