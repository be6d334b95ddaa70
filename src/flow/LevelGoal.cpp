/*
 * Sorts the level into a kind once, in Start, and shows that kind's line for a time; LateUpdate
 * then counts the line down and watches for the finish to become active. Say sets the text, the
 * countdown and the panel together, so a new line replaces the one still showing. The opening is
 * announced at most once, and not at all on boss or wave levels.
 */
#include "flow/LevelGoal.h"

#include "battle/BattleManager.h"
#include "battle/BossBot.h"
#include "battle/SpawnManager.h"
#include "flow/IndicatorManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/UiText.h"

namespace rs {

void LevelGoal::Start() {
    GameObject* manager = gameObject().world().Find("BattleManager");
    BattleManager* battle = manager ? manager->GetComponent<BattleManager>() : nullptr;
    battle_ = battle;
    if (!battle) {
        Say("", 0.0f);
        return;
    }
    GameObject* finish = battle->finishArea.Get();
    // A finish already active at the start counts as opened, so it gets neither announcement nor
    // arrow.
    finishOpened_ = finish != nullptr && finish->activeInHierarchy();
    // A spawner's waves make a death match of the level (its last wave switches the mode on).
    waves_ = battle->deathMatch || !gameObject().world().FindObjectsOfType<SpawnManager>().empty();
    // A boss level is won when the boss falls, whatever else it holds.
    boss_ = !gameObject().world().FindObjectsOfType<BossBot>().empty();
    // The order decides when several kinds apply: boss before waves, waves before finish. A boss
    // level with a spawner shows the boss line, yet waves_ stays true and IsDeathMatch still
    // reports it.
    if (boss_)
        Say(kBossGoal, goalSeconds);
    else if (waves_)
        Say(kDeathMatchGoal, goalSeconds);
    else if (finish)
        Say(kFinishGoal, goalSeconds);
    else
        Say("", 0.0f);
}

void LevelGoal::Say(const std::string& line, float seconds) {
    // An empty line forces the time to 0, which hides the panel; the label keeps its old text
    // behind it.
    shownFor_ = line.empty() ? 0.0f : seconds;
    if (UiText* text = messageText.Get(); text && !line.empty())
        text->text = line;
    if (GameObject* panel = message.Get(); panel && panel->activeSelf() != (shownFor_ > 0.0f))
        panel->SetActive(shownFor_ > 0.0f);
}

void LevelGoal::LateUpdate() {
    if (shownFor_ > 0.0f) {
        // Unscaled time lets the line run out even while the time scale is 0.
        shownFor_ -= Time::unscaledDeltaTime();
        if (shownFor_ <= 0.0f)
            Say("", 0.0f);
    } else if (GameObject* panel = message.Get(); panel && panel->activeSelf()) {
        panel->SetActive(false); // brought back by the HUD after a pause that outlasted the line
    }
    BattleManager* battle = battle_.Get();
    GameObject* finish = battle ? battle->finishArea.Get() : nullptr;
    if (finishOpened_ || !finish || waves_ || boss_ || !finish->activeInHierarchy())
        return;
    // Must be set before the next frame: the finish stays active, and without this mark every
    // LateUpdate would replay the sound and add another arrow.
    finishOpened_ = true;
    Say(kFinishOpen, finishOpenSeconds);
    AudioSystem::Get().PlayOnce(finishOpenSound.path());
    if (IndicatorManager* arrows = IndicatorManager::instance())
        arrows->AddIndicator(*finish, Indicators::Finish);
}

void LevelGoal::Register(TypeBuilder<LevelGoal>& type) {
    type.Field("message", &LevelGoal::message,
               "The object shown while a line is said (the goal at the start, the open finish).")
        .Field("messageText", &LevelGoal::messageText, "The label that says the line.")
        .Field("goalSeconds", &LevelGoal::goalSeconds,
               "Seconds the goal is shown as the level starts; 2 to 6.")
        .Field("finishOpenSeconds", &LevelGoal::finishOpenSeconds,
               "Seconds \"The finish is open!\" is shown; 2 to 5.")
        .Field("finishOpenSound", &LevelGoal::finishOpenSound, "Heard when the finish opens.");
}

} // namespace rs
