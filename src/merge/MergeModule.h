#pragma once

namespace rs {

// Registers Cell, MergeObj, MergeSystem and AddMemberButton.
void RegisterMergeTypes();

} // namespace rs
