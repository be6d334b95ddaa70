/*
 * Sells units on the merge grid: it shows the price of the next one, takes the cash and asks the
 * merge grid for the unit. The price is not stored but worked out in UpdateButton from the number
 * of purchases in the save, and BuyMember charges the figure last worked out there. UpdateButton
 * therefore has to run after anything that changes the wallet or the number of units, which the
 * subscriptions made in Awake take care of. A press that cannot be paid for brings up a label that
 * Update takes down again after a set time.
 */
#include "merge/AddMemberButton.h"

#include "merge/MergeSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

namespace rs {

// Without the merge grid controller it returns before subscribing, so the button would not follow
// changes to the wallet or purchases.
void AddMemberButton::Awake() {
    MergeSystem* merge = MergeSystem::instance();
    if (!merge) {
        Log::Error("AddMemberButton: no merge grid controller (it must come before the buy button)");
        return;
    }
    const SaveSystem* save = SaveSystem::instance();
    // New until the first purchase: levels won before it do not count (a new wallet cannot pay the first
    // price, so the first purchase comes after a level), purchases made before always do.
    newGame_ = save && save->Data().membersBought == 0;
    // The tower upgrade also spends from the wallet in scene 0: the price dims as soon as it is short.
    CashManager::cashChanged().Subscribe(*this, [this](int) { UpdateButton(); });
    merge->teammateBought.Subscribe(*this, [this] { UpdateButton(); });
    // The dimming belongs to the tutorial: the grid looks the same on a new game as on every later visit.
}

// Hides a label the scene may have left active, and works out the price, which BuyMember relies on
// from the first press.
void AddMemberButton::Start() {
    ShowNotEnoughCash(false);
    UpdateButton();
}

void AddMemberButton::ShowNotEnoughCash(bool show) {
    // A further refused press sets the full time again, so the label stays for that long after the
    // latest press. Hiding it clears the countdown.
    notEnoughCashLeft_ = show ? notEnoughCashSeconds : 0.0f;
    if (GameObject* panel = notEnoughCash.Get(); panel && panel->activeSelf() != show) {
        panel->SetActive(show);
    }
}

void AddMemberButton::Update() {
    // Zero means no countdown is running, so the label is hidden once and not on each later frame.
    if (notEnoughCashLeft_ > 0.0f) {
        notEnoughCashLeft_ -= Time::unscaledDeltaTime();
        if (notEnoughCashLeft_ <= 0.0f) {
            ShowNotEnoughCash(false);
        }
    }
}

void AddMemberButton::UpdateButton() {
    const SaveSystem* save = SaveSystem::instance();
    const int bought = save ? save->Data().membersBought : 0;
    // Grows in equal steps: with a first price of 200 and 50 added per purchase, the price after 3
    // purchases is 200 + 50 * 3 = 350. Without a save it is the first price.
    totalMemberCost_ = firstMemberCost + additionalCostPerBuy * bought;
    if (UiText* label = buyCost.Get()) {
        label->text = std::to_string(totalMemberCost_);
    }
    if (const MergeSystem* merge = MergeSystem::instance(); merge && merge->IsFullUpgraded()) {
        // Nothing in this class switches the button on again once the grid is fully upgraded.
        gameObject().SetActive(false);
    }
    const CashManager* wallet = CashManager::instance();
    if (wallet && wallet->Cash() < totalMemberCost_) {
        if (CanvasGroup* group = coinAndCostGroup.Get()) {
            group->alpha = notEnoughToBuyAlpha;
        }
    }
}

void AddMemberButton::BuyMember() {
    CashManager* wallet = CashManager::instance();
    MergeSystem* merge = MergeSystem::instance();
    if (!wallet || !merge) {
        Log::Error("AddMemberButton: no wallet or merge grid controller");
        return;
    }
    // Cash equal to the price is enough. A refused press changes neither the wallet nor the grid.
    if (wallet->Cash() < totalMemberCost_) {
        AudioSystem::Get().PlayOnce(refuseSound.path());
        ShowNotEnoughCash(true);
        return;
    }
    ShowNotEnoughCash(false);
    // Paid before the unit is requested, at the price already worked out; the UpdateButton at the
    // end then takes the next price from the count the save holds by that time.
    wallet->SpendCash(totalMemberCost_);
    AudioSystem::Get().PlayOnce(buySound.path());
    if (newGame_) {
        if (darkenBackground && mergeTutor) {
            // The overlay becomes the first child of the tutorial, ahead of its other parts in the
            // order, and is switched on and off with it from then on.
            darkenBackground->transform().SetParent(&mergeTutor->transform(), true);
            darkenBackground->transform().SetSiblingIndex(0);
            darkenBackground->SetActive(true);
        }
        if (mergeTutor) {
            mergeTutor->SetActive(true);
        }
        // Cleared even when no tutorial is set, so the first purchase is the one chance to show
        // it.
        newGame_ = false;
    }
    merge->BuyTeammate(1);
    UpdateButton();
}

void AddMemberButton::Register(TypeBuilder<AddMemberButton>& type) {
    type.Field("firstMemberCost", &AddMemberButton::firstMemberCost,
               "Cash the first unit costs; 100 to 1000.", {0})
        .Field("additionalCostPerBuy", &AddMemberButton::additionalCostPerBuy,
               "Cash each purchase adds to the price of the next; 0 to 200.", {0})
        .Field("coinAndCostGroup", &AddMemberButton::coinAndCostGroup,
               "The coin icon and price, faded when the wallet is short.")
        .Field("notEnoughToBuyAlpha", &AddMemberButton::notEnoughToBuyAlpha,
               "Opacity of the coin and price while the wallet is short; 0 to 1.", {0, 1})
        .Field("buyCost", &AddMemberButton::buyCost, "The price label.")
        .Field("mergeTutor", &AddMemberButton::mergeTutor,
               "The merge tutorial overlay, shown after a new player's first purchase.")
        .Field("darkenBackground", &AddMemberButton::darkenBackground,
               "The dimming overlay shown to a new player.")
        .Field("buySound", &AddMemberButton::buySound, "Heard with every purchase.")
        .Field("refuseSound", &AddMemberButton::refuseSound, "Heard when a press cannot be paid for.")
        .Field("notEnoughCash", &AddMemberButton::notEnoughCash,
               "The \"Not enough cash\" label shown above the button when a press cannot be paid for.")
        .Field("notEnoughCashSeconds", &AddMemberButton::notEnoughCashSeconds,
               "Seconds the \"Not enough cash\" label stays; 1 to 3.", {0})
        .Operation("BuyMember", &AddMemberButton::BuyMember)
        .Operation("UpdateButton", &AddMemberButton::UpdateButton);
}

} // namespace rs
