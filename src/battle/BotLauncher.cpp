#include "battle/BotLauncher.h"

#include "battle/EnemyController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "weapons/launcher/WeaponManager.h"

#include "platform/Time.h"
#include <cstdlib>
#include <string>
#include <glm/geometric.hpp>

namespace rs {

void BotLauncher::Register(TypeBuilder<BotLauncher>& type) {
    type.Field("fireRadius", &BotLauncher::fireRadius).Field("fireAngle", &BotLauncher::fireAngle);
}

void BotLauncher::Awake() {
    controller_ = GetComponent<EnemyController>();
    launcher_ = GetComponent<WeaponManager>();
    if (!controller_ || !launcher_) {
        Log::Error("BotLauncher on '" + gameObject().Path() +
                   "': needs an EnemyController and a WeaponManager on the same object");
    }
}

GameObject* BotLauncher::Target() const {
    const EnemyController* bot = controller_.Get();
    if (bot == nullptr) {
        return nullptr;
    }
    if (GameObject* attacked = bot->CurrentDamageTarget()) {
        return attacked;
    }
    const Decision& plan = bot->GlobalTarget();
    return plan.Alive() ? &plan.target->transform->gameObject() : nullptr;
}

void BotLauncher::Update() {
    EnemyController* bot = controller_.Get();
    if (std::getenv("RS_BOTLAUNCHER_DEBUG") != nullptr && Time::frameCount() % 30 == 0 && bot) {
        const Vec3 p = transform().position();
        Log::Info("botlauncher debug: at " + std::to_string(p.x) + "," + std::to_string(p.z) + " hunt " +
                  std::to_string(bot->huntModeActivated) + " ammo " +
                  std::to_string(launcher_ ? launcher_->Ammo() : -1) + " hp " + std::to_string(bot->Health()) +
                  " v " + std::to_string(bot->Agent() ? glm::length(bot->Agent()->velocity()) : -1.0f) + " rem " + std::to_string(bot->Agent() ? bot->Agent()->remainingDistance() : -1.0f) + " stop " + std::to_string(bot->Agent() ? bot->Agent()->stoppingDistance() : -1.0f) + " target " + (Target() ? Target()->name : std::string("-")));
    }
    WeaponManager* launcher = launcher_.Get();
    if (bot == nullptr || launcher == nullptr || !bot->enabled() || bot->IsDead() ||
        !bot->huntModeActivated || !launcher->HasAmmo() || launcher->isShooting()) {
        return;
    }
    GameObject* target = Target();
    if (target == nullptr || !target->activeInHierarchy()) {
        return;
    }
    const Vec3 from = transform().position();
    const Vec3 to = target->transform().position();
    const Vec3 flat{to.x - from.x, 0.0f, to.z - from.z};
    if (glm::length(flat) > fireRadius) {
        return;
    }
    const Vec3 forward = transform().forward();
    const Vec3 heading{forward.x, 0.0f, forward.z};
    if (glm::length(flat) > math::kEpsilon && !(math::Angle(heading, flat) <= fireAngle)) {
        return;
    }
    if (launcher->cooldownTimer >= launcher->shootCooldown) {
        ++volleys_;
    }
    launcher->Fire();
}

} // namespace rs
