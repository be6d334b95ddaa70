#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/UiText.h"

namespace rs {

// The end-of-level reward button. Every time it becomes enabled it pays the level's earnings
// (LevelCash) into the wallet at once, computes the squad bonus (members × cashForEachTeamMember) and
// fills its labels: levelCashText "800", teamMatesCountText "x5", teamMatesCashText "+250". Pressing
// it (AddMultipiedCash) adds the bonus, again at every press.
class MultiplyButton : public Component {
public:
    Ref<UiText> teamMatesCashText;
    Ref<UiText> teamMatesCountText;
    Ref<UiText> levelCashText;
    int levelCash = 0;
    int teamMatesCash = 0;

    void AddMultipiedCash();

    void OnEnable() override;
    static void Register(TypeBuilder<MultiplyButton>& type);
};

} // namespace rs
