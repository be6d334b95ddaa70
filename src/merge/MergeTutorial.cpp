#include "merge/MergeTutorial.h"

#include "merge/Cell.h"
#include "platform/core/GameObject.h"

namespace rs {

void MergeTutorial::OnEnable() {
    busyCells_ = Cell::busyCellsCount;
}

void MergeTutorial::Update() {
    // The purchase that shows the overlay happens after it is enabled: follow the count upwards.
    if (Cell::busyCellsCount < busyCells_) {
        gameObject().SetActive(false);
        return;
    }
    busyCells_ = Cell::busyCellsCount;
}

void MergeTutorial::Register(TypeBuilder<MergeTutorial>&) {}

} // namespace rs
