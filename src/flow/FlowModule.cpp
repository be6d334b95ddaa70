#include "flow/FlowModule.h"

#include "flow/BattleHud.h"
#include "flow/FinishScript.h"
#include "flow/IndicatorManager.h"
#include "flow/LooseManager.h"
#include "flow/Mark.h"
#include "flow/MarkScript.h"
#include "flow/MultiplyButton.h"
#include "flow/NextLevel.h"
#include "flow/ReviveButton.h"
#include "flow/RewardBreakdown.h"
#include "flow/UIManager.h"
#include "platform/TypeRegistry.h"

namespace rs {

void RegisterFlowTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<NextLevel>("NextLevel");
    registry.Register<LooseManager>("LooseManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<ReviveButton>("ReviveButton");
    registry.Register<MultiplyButton>("MultiplyButton");
    registry.Register<FinishScript>("FinishScript");
    registry.Register<Mark>("Mark");
    registry.Register<MarkScript>("MarkScript");
    registry.Register<IndicatorManager>("IndicatorManager");
    registry.Register<BattleHud>("BattleHud");
    registry.Register<RewardBreakdown>("RewardBreakdown");
}

} // namespace rs
