#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// This scene's reward settings. When created it publishes its three amounts process-wide (whatever
// their values, 0 included) and zeroes the save component's revive counter; before its first frame it
// sets one frame per display refresh, refreshes the cash label and clears the wallet's LevelCash.
// A scene without a GameManager keeps the amounts of the last one.
class GameManager : public Component {
public:
    int enemyKillReward = 0;
    int TowerDestroyReward = 0;
    int markDestroyReward = 0;

    // The reward amounts the rest of the game reads; these defaults hold until the first GameManager.
    static inline int cashForEnemyKill = 100;
    static inline int cashForDestroyedTower = 500;
    static inline int cashForDestroyedMark = 50;

    void Awake() override;
    void Start() override;
    static void Register(TypeBuilder<GameManager>& type);
};

} // namespace rs
