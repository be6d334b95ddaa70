/*
 * Turns a bot's health and death into a boss fight. Start finds the EnemyController on the same
 * object, subscribes to its death and looks up the bar on the canvas; Update then copies the
 * health share into the bar's fill each frame. The death event runs Fall, which hides the bar,
 * ends the level as won and brings down the bots still alive. The fallen_ flag marks that this has
 * happened and is shared with OnDestroy.
 */
#include "battle/BossBot.h"

#include "analytics/LevelReport.h"
#include "battle/EnemyController.h"
#include "flow/FlowBridge.h"
#include "flow/NextLevel.h"
#include "flow/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "team/TeamController.h"

#include <algorithm>
#include <vector>

namespace rs {

float BossBot::HealthShare() const {
    const EnemyController* bot = bot_.Get();
    const Slider* bar = bot ? bot->Healthbar() : nullptr;
    // An empty or missing health bar counts as 0, which also avoids dividing by a maximum of 0.
    // Otherwise 150 of 600 gives 0.25.
    if (!bar || bar->maxValue() <= 0.0f)
        return 0.0f;
    return std::clamp(bar->value() / bar->maxValue(), 0.0f, 1.0f);
}

void BossBot::Start() {
    bot_ = GetComponent<EnemyController>();
    if (!bot_) {
        Log::Error("BossBot on '" + gameObject().Path() + "': no EnemyController on the boss");
        return;
    }
    // Subscribed before the bar is looked up, so the level can be won even on a canvas without a
    // "BossBar".
    bot_->on_Death.Subscribe(*this, [this] { Fall(); });
    if (GameObject* canvas = gameObject().world().Find("Canvas")) {
        if (Transform* bar = canvas->transform().Find("BossBar")) {
            bar_ = &bar->gameObject();
            if (Transform* name = bar->Find("Name")) {
                if (UiText* text = name->gameObject().GetComponent<UiText>())
                    text->text = bossName;
            }
            if (Transform* fill = bar->Find("Fill"))
                fill_ = fill->gameObject().GetComponent<UiImage>();
        }
    }
    if (!bar_)
        Log::Warning("BossBot on '" + gameObject().Path() + "': the battle canvas has no \"BossBar\"");
    ShowBar(true);
    // Fills the bar at once instead of leaving whatever amount the canvas was saved with until the
    // next Update.
    Update();
}

void BossBot::Update() {
    if (UiImage* fill = fill_.Get())
        fill->SetFillAmount(HealthShare());
}

void BossBot::ShowBar(bool shown) {
    GameObject* bar = bar_.Get();
    if (!bar)
        return;
    bar->SetActive(shown);
    // The bar stands where the way to the finish is shown: a boss level has no finish.
    if (Transform* progress =
            bar->transform().parent() ? bar->transform().parent()->Find("Progress") : nullptr)
        progress->gameObject().SetActive(!shown);
}

void BossBot::Fall() {
    if (fallen_)
        return;
    // Set before anything else, so a second death event or the later OnDestroy does not repeat the
    // work.
    fallen_ = true;
    if (UiImage* fill = fill_.Get())
        fill->SetFillAmount(0.0f);
    ShowBar(false);
    Log::Info(bossName + " has fallen: the level is won");
    if (UIManager* ui = UIManager::instance())
        ui->ShowWinScreen();
    else
        Log::Error("BossBot on '" + gameObject().Path() + "': no screens controller to show the win screen");
    if (const TeamController* squad = TeamController::instance())
        FlowBridge::TeamWin(squad->transform().position());
    NextLevel::SendFinishEvent(100.0f, LevelReport::ResultWin);
    // The guards fall with their boss (a copy: each death leaves the list).
    std::vector<EnemyController*> others;
    for (EnemyController* bot : gameObject().world().FindObjectsOfType<EnemyController>()) {
        if (bot != bot_.Get() && !bot->IsDead())
            others.push_back(bot);
    }
    // The guards go through Damage, the same call a knife strike uses, rather than being removed
    // directly.
    for (EnemyController* bot : others)
        bot->Damage(1'000'000);
}

// A boss removed while still standing gives the screen back its progress display; after Fall that
// is already done.
void BossBot::OnDestroy() {
    if (!fallen_)
        ShowBar(false);
}

void BossBot::Register(TypeBuilder<BossBot>& type) {
    type.Field("bossName", &BossBot::bossName,
               "The name shown on the boss bar across the top of the battle screen.")
        .Readout("healthShare", [](const BossBot& b) -> nlohmann::json { return b.HealthShare(); });
}

} // namespace rs
