#include "battle/BattleModule.h"

#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "battle/SpawnManager.h"
#include "battle/TowerManager.h"
#include "battle/UpgradeTower.h"
#include "battle/turell.h"
#include "platform/TypeRegistry.h"

namespace rs {

void RegisterBattleTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<BattleManager>("BattleManager");
    registry.Register<SpawnManager>("SpawnManager");
    registry.Register<EnemyController>("EnemyController");
    registry.Register<TowerManager>("TowerManager");
    registry.Register<UpgradeTower>("UpgradeTower");
    registry.Register<turell>("turell");
}

} // namespace rs
