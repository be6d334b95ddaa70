#include "game/GameplayModules.h"

#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "props/PropsModule.h"
#include "team/TeamModule.h"
#include "tuning/TuningModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/LauncherModule.h"

namespace rs {

void RegisterGameplayTypes() {
    // Fighters and squad first (weapons, bots, towers and props build on them).
    RegisterTeamTypes();
    RegisterWeaponsTypes();
    RegisterLauncherTypes();
    RegisterBattleTypes();
    RegisterFlowTypes();
    RegisterPropsTypes();
    RegisterTuningTypes();
}

} // namespace rs
