#pragma once

namespace rs {

// Registers Cell, MergeObj, MergeSystem, AddMemberButton, CashLabel and MergeTutorial.
void RegisterMergeTypes();

} // namespace rs
