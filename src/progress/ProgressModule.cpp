#include "progress/ProgressModule.h"

#include "platform/TypeRegistry.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "progress/SaveSystem.h"

namespace rs {

void RegisterProgressTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<SaveSystem>("SaveSystem");
    registry.Register<CashManager>("CashManager");
    registry.Register<GameManager>("GameManager");
}

} // namespace rs
