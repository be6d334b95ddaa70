#pragma once

namespace rs {

// Registers the battle components: BattleManager, SpawnManager, EnemyController, TowerManager,
// UpgradeTower, turell.
void RegisterBattleTypes();

} // namespace rs
