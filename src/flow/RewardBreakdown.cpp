/*
 * Writes the squad line and the total from the reward button's teamMatesCash each time it is
 * enabled. The button holds no member count, so the count is worked back from the bonus and the
 * wallet's rate.
 */
#include "flow/RewardBreakdown.h"

#include "flow/MultiplyButton.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"

#include <string>

namespace rs {

void RewardBreakdown::OnEnable() {
    MultiplyButton* button = rewardButton.Get();
    if (!button)
        button = GetComponent<MultiplyButton>();
    if (!button)
        return;
    const CashManager* wallet = CashManager::instance();
    const int perMember = wallet ? wallet->cashForEachTeamMember : 0;
    // A bonus of 200 at 50 per member gives 4 members. With no wallet or a rate of 0 the count is
    // 0, which avoids dividing by 0.
    const int members = perMember > 0 ? button->teamMatesCash / perMember : 0;
    if (UiText* squad = squadText.Get())
        squad->text = "Squad " + std::to_string(members) + " \u00d7 " + std::to_string(perMember);
    if (UiText* total = totalText.Get())
        total->text = "+" + std::to_string(button->teamMatesCash);
}

void RewardBreakdown::Register(TypeBuilder<RewardBreakdown>& type) {
    type.Field("rewardButton", &RewardBreakdown::rewardButton,
               "The reward button whose amounts are spelled out.")
        .Field("squadText", &RewardBreakdown::squadText, "The squad bonus line.")
        .Field("totalText", &RewardBreakdown::totalText, "The total line.");
}

} // namespace rs
