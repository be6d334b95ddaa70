/*
 * Pays the level's earnings into the wallet when the button is enabled, and holds the squad bonus
 * back until AddMultipiedCash is called. teamMatesCash carries the bonus between the two, so
 * OnEnable has to run first.
 */
#include "flow/MultiplyButton.h"

#include "flow/FlowBridge.h"
#include "platform/core/Log.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"

#include <string>

namespace rs {

void MultiplyButton::OnEnable() {
    CashManager* wallet = CashManager::instance();
    if (!wallet)
        Log::Error("MultiplyButton on " + gameObject().Path() + ": no wallet exists, nothing is paid");
    const int members = FlowBridge::TeamMemberCount();
    // Three members at 50 each give 150, shown as "x3" and "+150". Without a wallet both sums are
    // 0 and the labels are still written.
    teamMatesCash = members * (wallet ? wallet->cashForEachTeamMember : 0);
    levelCash = wallet ? wallet->LevelCash() : 0;
    if (wallet)
        wallet->AddCash(levelCash);
    if (UiText* label = levelCashText.Get())
        label->text = std::to_string(levelCash);
    if (UiText* label = teamMatesCountText.Get())
        label->text = "x" + std::to_string(members);
    if (UiText* label = teamMatesCashText.Get())
        label->text = "+" + std::to_string(teamMatesCash);
}

void MultiplyButton::AddMultipiedCash() {
    // Pays the stored sum and does not count the squad again, so the payment matches the label
    // even if the squad has changed since.
    if (CashManager* wallet = CashManager::instance())
        wallet->AddCash(teamMatesCash);
}

void MultiplyButton::Register(TypeBuilder<MultiplyButton>& type) {
    type.Field("teamMatesCashText", &MultiplyButton::teamMatesCashText, "The label of the squad bonus.")
        .Field("teamMatesCountText", &MultiplyButton::teamMatesCountText,
               "The label of the surviving squad members' count.")
        .Field("levelCashText", &MultiplyButton::levelCashText, "The label of the level's earnings.")
        .Field("levelCash", &MultiplyButton::levelCash,
               "The level's earnings when the button showed; set while playing.")
        .Field("teamMatesCash", &MultiplyButton::teamMatesCash,
               "The squad bonus worked out when the button showed; set while playing.")
        .Operation("AddMultipiedCash", &MultiplyButton::AddMultipiedCash);
}

} // namespace rs
