#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class EnemyController;
class GameObject;
class WeaponManager;

// Fires a bot's rocket launcher. The launcher (a WeaponManager on the bot's object) is armed by
// walking over a rocket-ammo pickup; from then on, every frame while the bot is alive and hunting,
// a volley is requested (WeaponManager::Fire, which keeps its own cooldown) when the bot's target is
// within fireRadius and at most fireAngle degrees off the bot's heading on the ground plane. The
// target is the squad member the bot attacks this frame, else the target of its plan. Where the
// rockets land is the launcher's muzzle's business (its "rocketShootSpawnPivot" may point down);
// the launcher never turns a bot, so the bot's own turning does the aiming.
//
// Needs an EnemyController and a WeaponManager on the same object (logged once when missing).
class BotLauncher : public Component {
public:
    float fireRadius = 14.0f;
    float fireAngle = 15.0f;

    // The object the bot would fire at this frame, or null.
    GameObject* Target() const;
    // Volleys requested so far (Fire called while the launcher was ready).
    int volleys() const { return volleys_; }

    void Awake() override;
    void Update() override;

    static void Register(TypeBuilder<BotLauncher>& type);

private:
    Ref<EnemyController> controller_;
    Ref<WeaponManager> launcher_;
    int volleys_ = 0;
};

} // namespace rs
