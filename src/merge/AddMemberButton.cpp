#include "merge/AddMemberButton.h"

#include "merge/MergeSystem.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveSystem.h"

namespace rs {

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
    if (newGame_ && darkenBackground) {
        darkenBackground->SetActive(true);
    }
}

void AddMemberButton::Start() {
    ShowNotEnoughCash(false);
    UpdateButton();
}

void AddMemberButton::ShowNotEnoughCash(bool show) {
    notEnoughCashLeft_ = show ? notEnoughCashSeconds : 0.0f;
    if (GameObject* panel = notEnoughCash.Get(); panel && panel->activeSelf() != show) {
        panel->SetActive(show);
    }
}

void AddMemberButton::Update() {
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
    totalMemberCost_ = firstMemberCost + additionalCostPerBuy * bought;
    if (UiText* label = buyCost.Get()) {
        label->text = std::to_string(totalMemberCost_);
    }
    if (const MergeSystem* merge = MergeSystem::instance(); merge && merge->IsFullUpgraded()) {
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
    if (wallet->Cash() < totalMemberCost_) {
        AudioSystem::Get().PlayOnce(refuseSound.path());
        ShowNotEnoughCash(true);
        return;
    }
    ShowNotEnoughCash(false);
    wallet->SpendCash(totalMemberCost_);
    AudioSystem::Get().PlayOnce(buySound.path());
    if (newGame_) {
        if (darkenBackground && mergeTutor) {
            darkenBackground->transform().SetParent(&mergeTutor->transform(), true);
            darkenBackground->transform().SetSiblingIndex(0);
        }
        if (mergeTutor) {
            mergeTutor->SetActive(true);
        }
        newGame_ = false;
    }
    merge->BuyTeammate(1);
    UpdateButton();
}

void AddMemberButton::Register(TypeBuilder<AddMemberButton>& type) {
    type.Field("firstMemberCost", &AddMemberButton::firstMemberCost)
        .Field("additionalCostPerBuy", &AddMemberButton::additionalCostPerBuy)
        .Field("coinAndCostGroup", &AddMemberButton::coinAndCostGroup)
        .Field("notEnoughToBuyAlpha", &AddMemberButton::notEnoughToBuyAlpha)
        .Field("buyCost", &AddMemberButton::buyCost)
        .Field("mergeTutor", &AddMemberButton::mergeTutor)
        .Field("darkenBackground", &AddMemberButton::darkenBackground)
        .Field("buySound", &AddMemberButton::buySound)
        .Field("refuseSound", &AddMemberButton::refuseSound)
        .Field("notEnoughCash", &AddMemberButton::notEnoughCash)
        .Field("notEnoughCashSeconds", &AddMemberButton::notEnoughCashSeconds)
        .Operation("BuyMember", &AddMemberButton::BuyMember)
        .Operation("UpdateButton", &AddMemberButton::UpdateButton);
}

} // namespace rs
