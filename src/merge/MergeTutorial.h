#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// On the merge tutorial overlay: the buy button shows it at the first purchase of a new game, and
// it hides its own object once the player has merged (a merge is the only change that lowers
// Cell::busyCellsCount in the merge scene).
class MergeTutorial : public Component {
public:
    void OnEnable() override;
    void Update() override;
    static void Register(TypeBuilder<MergeTutorial>& type);

private:
    int busyCells_ = 0;
};

} // namespace rs
