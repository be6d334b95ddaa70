#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

class BattleManager;
class UiText;

// Tells the player what the level wants, on the battle canvas. As the level starts, `message` (a panel
// with the Text `messageText`) says its goal for `goalSeconds`, one line per kind of level (a boss level:
// "Bring down the boss"): a finish that opens once the bots are down ("Defeat the bots to open the finish,
// then run into it") or the waves of a death match ("Defeat every wave of bots"; a level with a spawner, or
// set to death match). When the finish opens, the panel says "The finish is open!" for `finishOpenSeconds`,
// `finishOpenSound` plays, and the finish gets an off-screen arrow of its own (IndicatorManager, kind
// Finish). Times are real seconds.
class LevelGoal : public Component {
public:
    Ref<GameObject> message;
    Ref<UiText> messageText;
    float goalSeconds = 4.0f;
    float finishOpenSeconds = 3.0f;
    AudioClipRef finishOpenSound;

    static constexpr const char* kFinishGoal = "Defeat the bots to open the finish, then run into it";
    static constexpr const char* kDeathMatchGoal = "Defeat every wave of bots";
    static constexpr const char* kBossGoal = "Bring down the boss";
    static constexpr const char* kFinishOpen = "The finish is open!";

    bool IsDeathMatch() const { return waves_; }

    void Start() override;
    void LateUpdate() override;
    static void Register(TypeBuilder<LevelGoal>& type);

private:
    void Say(const std::string& line, float seconds);

    Ref<BattleManager> battle_;
    bool finishOpened_ = false;
    bool waves_ = false; // a death match: the waves of a spawner, or the mode set in the scene
    bool boss_ = false;  // a boss level: won when the boss falls, no finish to announce
    float shownFor_ = 0.0f;
};

} // namespace rs
