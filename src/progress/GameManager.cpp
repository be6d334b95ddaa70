/*
 * Publishes a scene's reward amounts in static fields, then prepares the frame rate, cash label
 * and level cash for play.
 */
#include "progress/GameManager.h"

#include "platform/Time.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

namespace rs {

// Copying here rather than in Start makes the amounts available before the first frame.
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
    // Announces the current balance without changing it, or 0 without a wallet.
    CashManager::cashChanged().Invoke(wallet ? wallet->Cash() : 0);
    if (wallet)
        wallet->SetLevelCash(0);
}

void GameManager::Register(TypeBuilder<GameManager>& type) {
    type.Field("enemyKillReward", &GameManager::enemyKillReward)
        .Field("TowerDestroyReward", &GameManager::TowerDestroyReward)
        .Field("markDestroyReward", &GameManager::markDestroyReward);
}

} // namespace rs
