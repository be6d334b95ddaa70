/*
 * Drives a one-time purchase button. Start settles whether the upgrade is already stored; if not,
 * it records the dimmed look and follows the wallet's change event, and each change goes through
 * ShowAffordable. That method owns the flag which Upgrade checks, so a press counts only while the
 * price is covered. The stored setting uses the key declared by TowerManager.
 */
#include "battle/UpgradeTower.h"

#include "battle/TowerManager.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "progress/CashManager.h"

namespace rs {

namespace {
void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.Get()) {
        o->SetActive(visible);
    }
}
} // namespace

void UpgradeTower::Start() {
    anim = GetComponent<Animation>();
    // The key has to go before it is read below, or the cleared upgrade would still count as
    // bought.
    if (clearIsUpgraded && Settings::HasKey(TowerManager::kGradedKey)) {
        Settings::DeleteKey(TowerManager::kGradedKey);
    }
    // Only the key's presence counts here; its text is not read.
    graded = Settings::HasKey(TowerManager::kGradedKey);
    towerAnimator = towerObject ? towerObject->GetComponentInChildren<Animator>() : nullptr;
    if (graded) {
        Show(ungradedText, false);
        Show(gradedText, true);
        if (towerAnimator) {
            towerAnimator->SetTrigger("alreadyUpgraded");
        }
        // No wallet subscription is made for a bought upgrade, so isGradable stays false and
        // Upgrade returns at once.
        return;
    }
    CashManager* wallet = CashManager::instance();
    if (!wallet) {
        Log::Error("UpgradeTower on '" + gameObject().Path() + "': no CashManager; the button stays off");
        return;
    }
    // The scene draws the icon and the price dimmed: that is the look of a short wallet.
    shortColor_ = towerImage ? towerImage->color : Vec4{1.0f};
    const CanvasGroup* price = PriceGroup();
    shortAlpha_ = price ? price->alpha : 1.0f;
    // Must follow the capture of the dimmed look, which this call may overwrite. isGradable starts
    // false, so 4999 cash changes nothing here, while 5000 lights the button.
    ShowAffordable(wallet->Cash() >= kPrice);
    // As the buy button does: spending in this scene (units bought) may leave the wallet short.
    CashManager::cashChanged().Subscribe(*this, [this](int cash) {
        if (!graded) {
            ShowAffordable(cash >= kPrice);
        }
    });
}

CanvasGroup* UpgradeTower::PriceGroup() const {
    return ungradedText ? ungradedText->GetComponent<CanvasGroup>() : nullptr;
}

void UpgradeTower::ShowAffordable(bool affordable) {
    // Acts only when the price is crossed: going from 9000 to 6000 cash neither repaints the
    // button nor restarts its pulse.
    if (affordable == isGradable) {
        return;
    }
    isGradable = affordable;
    if (towerImage) {
        towerImage->color = affordable ? Vec4{1.0f, 1.0f, 1.0f, 1.0f} : shortColor_;
    }
    if (CanvasGroup* price = PriceGroup()) {
        price->alpha = affordable ? 1.0f : shortAlpha_;
    }
    if (Animation* a = anim.Get()) {
        if (affordable) {
            a->Play();
        } else {
            a->Stop();
        }
    }
}

void UpgradeTower::Upgrade() {
    if (!isGradable) {
        return;
    }
    if (Animation* a = anim.Get()) {
        a->Stop();
        // Rewound to 0 and played at speed 0, the clip holds its first pose instead of stopping in
        // mid-pulse.
        a->SetTime("New Animation", 0.0f);
        a->SetSpeed("New Animation", 0.0f);
        a->Play("New Animation");
    }
    if (towerAnimator) {
        towerAnimator->SetTrigger("upgr");
    }
    Show(ungradedText, false);
    Show(gradedText, true);
    if (towerImage) {
        towerImage->color = Vec4{0.0f, 0.0f, 0.0f, 1.0f};
    }
    Settings::SetString(TowerManager::kGradedKey, kGradedValue);
    graded = true; // before the spending, whose notification must not restore the look
    if (CashManager* wallet = CashManager::instance()) {
        wallet->SpendCash(kPrice);
    }
    // From here a second press is refused, and the listener's graded check keeps later cash from
    // lighting the button again.
    isGradable = false;
}

void UpgradeTower::Register(TypeBuilder<UpgradeTower>& type) {
    type.Field("clearIsUpgraded", &UpgradeTower::clearIsUpgraded,
               "Forget the stored upgrade when the scene starts (for testing the button).")
        .Field("ungradedText", &UpgradeTower::ungradedText,
               "The price label shown while the tower is not upgraded.")
        .Field("gradedText", &UpgradeTower::gradedText, "The label shown once the tower is upgraded.")
        .Field("towerObject", &UpgradeTower::towerObject,
               "The tower picture on the button, animated when upgraded.")
        .Field("towerImage", &UpgradeTower::towerImage, "The image of that picture, tinted by state.")
        .Operation("Upgrade", &UpgradeTower::Upgrade);
}

} // namespace rs
