/*
 * Applies a scene's reward settings and resets what counts per level. Awake copies the three
 * amounts into the static ones and clears the revive counter; Start deals with the wallet and
 * display.
 */
#include "progress/GameManager.h"

#include "platform/core/Time.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

namespace rs {

void GameManager::Awake() {
    cashForEnemyKill = enemyKillReward;
    cashForDestroyedTower = TowerDestroyReward;
    cashForDestroyedMark = markDestroyReward;
    if (SaveSystem* save = SaveSystem::instance())
        save->reviveClickCount = 0;
}

void GameManager::Start() {
    Time::SetVSyncCount(1);
    CashManager* wallet = CashManager::instance();
    // Without a wallet the event is still raised, with 0, so listeners get a value. SetLevelCash
    // raises no event.
    CashManager::cashChanged().Invoke(wallet ? wallet->Cash() : 0);
    if (wallet)
        wallet->SetLevelCash(0);
}

void GameManager::Register(TypeBuilder<GameManager>& type) {
    type.Field("enemyKillReward", &GameManager::enemyKillReward,
               "Cash for each bot this level (shipped levels: 100).", {0})
        .Field("TowerDestroyReward", &GameManager::TowerDestroyReward,
               "Cash for each enemy tower this level (500).", {0})
        .Field("markDestroyReward", &GameManager::markDestroyReward,
               "Cash for each bonus target this level (50).", {0});
}

} // namespace rs
