/*
 * Enters the nine battle component types in the shared type registry, each under a string equal to
 * its class name and with a one-line description of its role. BossBot, BotLauncher and
 * EnemyController describe their fields in their own static Register functions, so this list holds
 * just names and summaries.
 */
#include "battle/BattleModule.h"

#include "battle/BattleManager.h"
#include "battle/BossBot.h"
#include "battle/BotLauncher.h"
#include "battle/EnemyController.h"
#include "battle/SpawnManager.h"
#include "battle/TowerKeeper.h"
#include "battle/TowerManager.h"
#include "battle/UpgradeTower.h"
#include "battle/turell.h"
#include "platform/core/TypeRegistry.h"

namespace rs {

// A component class that is to be known by name through the registry needs its own entry here,
// together with the include of its header above.
void RegisterBattleTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<BattleManager>(
        "BattleManager", "Runs a battle: the bots alive, the win and lose rules, the screens at the end.");
    registry.Register<SpawnManager>("SpawnManager",
                                    "Releases bots in waves from its position during a battle.");
    registry.Register<EnemyController>(
        "EnemyController",
        "A bot: wakes when the squad comes near, then hunts, shoots or stabs squad members.");
    // BossBot and BotLauncher are companions of EnemyController: both look it up on their own
    // object and log an error when it is not there.
    registry.Register<BossBot>("BossBot",
                               "A theme's boss: its health bar across the top of the screen with "
                               "its name; the level is won when it falls, and its guards fall with it.");
    registry.Register<BotLauncher>(
        "BotLauncher", "Fires a bot's rocket launcher, once armed, at its target in range and in front.");
    registry.Register<TowerKeeper>(
        "TowerKeeper",
        "The keeper of the player's tower: a fighter of the squad's side standing by its tower.");
    registry.Register<TowerManager>(
        "TowerManager",
        "A tower: spawns its owners, shoots the other side's fighters in range, falls to damage.");
    registry.Register<UpgradeTower>(
        "UpgradeTower",
        "The tower upgrade button of the merge grid: spends cash to upgrade the player's tower.");
    registry.Register<turell>("turell", "A decorative turret that turns towards its target.");
}

} // namespace rs
