/*
 * Makes the merge grid's components known to the type registry, each under a string name with a
 * short description.
 */
#include "merge/MergeModule.h"

#include "merge/AddMemberButton.h"
#include "merge/CashLabel.h"
#include "merge/Cell.h"
#include "merge/MergeObj.h"
#include "merge/MergeSystem.h"
#include "merge/MergeTutorial.h"

namespace rs {

void RegisterMergeTypes() {
    // The registry is a single shared instance. The names are string literals separate from the
    // C++ class names, so renaming a class does not change the name it is registered under. Fields
    // and operations are listed in the classes' own static Register methods, such as
    // Cell::Register, not here.
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<Cell>("Cell",
                            "One cell of the merge grid: the unit on it, its level and the cell's effects.");
    registry.Register<MergeObj>("MergeObj",
                                "On every unit template: the unit's own pre-merge preview effect.");
    registry.Register<MergeSystem>("MergeSystem", "The merge grid controller: builds the grid from the save, "
                                                  "drags, merges, swaps, places bought units.");
    registry.Register<AddMemberButton>(
        "AddMemberButton", "The buy button of the merge grid: prices each purchase and places the new unit.");
    registry.Register<CashLabel>("CashLabel",
                                 "The merge grid's cash label, updated when the wallet changes.");
    registry.Register<MergeTutorial>(
        "MergeTutorial", "The merge tutorial overlay shown to a new player until the first merge.");
}

} // namespace rs
