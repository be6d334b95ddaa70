/*
 * Refreshes the battle's top bar late in each frame and decides which HUD objects may be seen.
 * LateUpdate writes the level label, then progress from either the bot count or the squad's
 * position, and finally hides or restores what the end screens and pause panel cover. Pause and
 * Resume share paused_ with it, which records that this component froze the global time scale and
 * so has to release it.
 */
#include "flow/BattleHud.h"

#include "battle/BattleManager.h"
#include "flow/FlowBridge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progress/SaveSystem.h"
#include "team/TeamController.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

BattleManager* FindBattleManager(World& world) {
    GameObject* object = world.Find("BattleManager");
    return object ? object->GetComponent<BattleManager>() : nullptr;
}

} // namespace

// Projects the position on the ground line from start to finish, ignoring height. With start
// (0,0,0), finish (0,0,100) and position (20,0,25), the result is 2500 / 10000 = 0.25: the
// sideways 20 adds nothing.
float BattleHud::WayProgress(const Vec3& start, const Vec3& finish, const Vec3& position) {
    const Vec3 way{finish.x - start.x, 0.0f, finish.z - start.z};
    const float length2 = glm::dot(way, way);
    // Start and finish at the same spot would divide by zero; the way counts as done.
    if (length2 < 1e-6f)
        return 1.0f;
    const Vec3 done{position.x - start.x, 0.0f, position.z - start.z};
    return std::clamp(glm::dot(done, way) / length2, 0.0f, 1.0f);
}

void BattleHud::Start() {
    if (TeamController* team = TeamController::instance()) {
        start_ = team->transform().position();
        haveStart_ = true;
    }
    LateUpdate();
}

bool BattleHud::AnyEndScreenShown() const {
    // Unset references in the list are skipped.
    return std::any_of(endScreens.begin(), endScreens.end(),
                       [](const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); });
}

void BattleHud::LateUpdate() {
    // A win advances the level record at once; the label keeps the level that was played.
    if (UiText* label = levelText.Get(); label != nullptr && !AnyEndScreenShown()) {
        const SaveSystem* save = SaveSystem::instance();
        label->text = "LEVEL " + std::to_string(save ? save->Data().actualLevelNumber : 1);
    }
    World& world = gameObject().world();
    // The flag is set even when nothing is found, so a scene without the object is not searched
    // every frame; a manager added later is not picked up.
    if (!battleLookedUp_) {
        battle_ = FindBattleManager(world);
        battleLookedUp_ = true;
    }
    BattleManager* battle = battle_.Get();
    float progress = 0.0f;
    std::string caption;
    if (battle && battle->deathMatch) {
        int initial = 0;
        int current = 0;
        // With 10 bots at first and 3 left the bar stands at 1 - 0.3 = 0.7. No initial bots gives
        // a full bar, and the clamp holds it at 0 if more are present than at first.
        FlowBridge::BattleBotCounts(world, initial, current);
        progress = initial > 0 ? std::clamp(1.0f - static_cast<float>(current) / static_cast<float>(initial),
                                            0.0f, 1.0f)
                               : 1.0f;
        caption = std::to_string(current) + (current == 1 ? " BOT LEFT" : " BOTS LEFT");
    } else if (GameObject* finish = battle ? battle->finishArea.Get() : nullptr) {
        TeamController* team = TeamController::instance();
        // The squad may not have existed in Start; its place when first seen then serves as the
        // start.
        if (team && !haveStart_) {
            start_ = team->transform().position();
            haveStart_ = true;
        }
        if (team)
            progress = WayProgress(start_, finish->transform().position(), team->transform().position());
    }
    if (UiImage* fill = progressFill.Get())
        fill->SetFillAmount(progress);
    // Outside a death match the caption is empty, which clears the label.
    if (UiText* label = progressText.Get())
        label->text = caption;
    const bool ended = AnyEndScreenShown();
    // An end screen overrides the pause. Resuming before the panel is examined closes it and lets
    // time run again.
    if (ended && paused_)
        Resume();
    GameObject* panel = pausePanel.Get();
    const bool hide = ended || (panel && panel->activeInHierarchy());
    if (hide) {
        for (const Ref<GameObject>& object : hiddenUnderEndScreens) {
            // Only objects that are themselves switched on are hidden and remembered, so one that
            // was already off stays off afterwards, and repeating this each frame adds no
            // duplicates.
            if (GameObject* o = object.Get(); o && o->activeSelf()) {
                o->SetActive(false);
                hiddenByHud_.push_back(object);
            }
        }
    } else if (!hiddenByHud_.empty()) {
        // The end screen closed (continue): what it covered comes back.
        for (const Ref<GameObject>& object : hiddenByHud_) {
            if (GameObject* o = object.Get())
                o->SetActive(true);
        }
        // Emptied so that the restore happens once and does not fight later changes to these
        // objects.
        hiddenByHud_.clear();
    }
}

void BattleHud::Pause() {
    if (GameObject* panel = pausePanel.Get())
        panel->SetActive(true);
    paused_ = true;
    Time::SetTimeScale(0.0f);
}

void BattleHud::Resume() {
    if (GameObject* panel = pausePanel.Get())
        panel->SetActive(false);
    // Time is touched only if Pause froze it, so a stray Resume leaves another time scale alone.
    if (paused_)
        Time::SetTimeScale(1.0f);
    paused_ = false;
}

void BattleHud::PauseForTheSystem() {
    // Without a panel the player would have no button to go on with, so the battle is not paused.
    if (!paused_ && pausePanel && !AnyEndScreenShown())
        Pause();
}

void BattleHud::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        PauseForTheSystem();
}

void BattleHud::OnApplicationPause(bool paused) {
    if (paused)
        PauseForTheSystem();
}

void BattleHud::OnDestroy() {
    // A level left from the pause panel (restart) must not stay frozen.
    if (paused_)
        Time::SetTimeScale(1.0f);
}

void BattleHud::Register(TypeBuilder<BattleHud>& type) {
    type.Field("levelText", &BattleHud::levelText, "The label that shows the level number.")
        .Field("progressFill", &BattleHud::progressFill,
               "The progress bar's fill (way to the finish, or bots left).")
        .Field("progressText", &BattleHud::progressText, "The label beside the progress bar.")
        .Field("pausePanel", &BattleHud::pausePanel, "The pause panel shown by the pause button.")
        .Field("endScreens", &BattleHud::endScreens,
               "The end screens (win, defeat); while one shows, the objects below are hidden.")
        .Field("hiddenUnderEndScreens", &BattleHud::hiddenUnderEndScreens,
               "HUD objects hidden while an end screen shows.")
        .Operation("Pause", &BattleHud::Pause)
        .Operation("Resume", &BattleHud::Resume);
}

} // namespace rs
