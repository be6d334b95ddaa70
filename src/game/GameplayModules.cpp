#include "game/GameplayModules.h"

namespace rs {

void RegisterGameplayTypes() {}

} // namespace rs
