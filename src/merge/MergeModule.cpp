#include "merge/MergeModule.h"

#include "merge/AddMemberButton.h"
#include "merge/CashLabel.h"
#include "merge/Cell.h"
#include "merge/MergeObj.h"
#include "merge/MergeSystem.h"
#include "merge/MergeTutorial.h"

namespace rs {

void RegisterMergeTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<Cell>("Cell");
    registry.Register<MergeObj>("MergeObj");
    registry.Register<MergeSystem>("MergeSystem");
    registry.Register<AddMemberButton>("AddMemberButton");
    registry.Register<CashLabel>("CashLabel");
    registry.Register<MergeTutorial>("MergeTutorial");
}

} // namespace rs
