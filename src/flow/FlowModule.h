#pragma once

namespace rs {

// Registers the level flow and battle screen types: NextLevel, LooseManager, UIManager, ReviveButton,
// MultiplyButton, FinishScript, Mark, MarkScript and IndicatorManager. The flow module adds no engine
// system.
void RegisterFlowTypes();

} // namespace rs
