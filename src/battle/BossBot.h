#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

class EnemyController;
class UiImage;
class UiText;

// A theme's boss (templates/bots/BossBot.json): a large bot with an EnemyController of its own and
// far more health, shown by a bar across the top of the battle screen ("Canvas/BossBar", with
// "Name" (Text) and "Fill" (a horizontally filled Image) below it) that reads `bossName` and follows
// its health, in the place of the way to the finish ("Canvas/Progress", hidden meanwhile). When it falls the
// level is won at once: the win screen with its level end event, the squad's victory, and every other bot of
// the level (its guards) falls with it, so nothing shoots at the squad under the win screen.
class BossBot : public Component {
public:
    std::string bossName = "BOSS";

    // 0 … 1: the boss's health over its full health.
    float HealthShare() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<BossBot>& type);

private:
    void Fall();
    void ShowBar(bool shown);

    Ref<EnemyController> bot_;
    Ref<GameObject> bar_;
    Ref<UiImage> fill_;
    bool fallen_ = false;
};

} // namespace rs
