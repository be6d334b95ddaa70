/*
 * Keeps a text element equal to the wallet's cash: Awake subscribes to the change event, Start
 * reads the current amount once, and OnDestroy drops the subscription.
 */
#include "merge/CashLabel.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"

#include <string>

namespace rs {

void CashLabel::Awake() {
    if (!label) {
        label = gameObject().GetComponent<UiText>();
    }
    // The handler captures this component, so it must not outlive it; the id stored here lets
    // OnDestroy remove it.
    subscription_ = CashManager::cashChanged().Subscribe(*this, [this](int cash) { Show(cash); });
}

void CashLabel::Start() {
    if (const CashManager* wallet = CashManager::instance()) {
        Show(wallet->Cash());
    }
}

void CashLabel::OnDestroy() {
    CashManager::cashChanged().Unsubscribe(subscription_);
}

void CashLabel::Show(int cash) {
    if (UiText* text = label.Get()) {
        text->text = std::to_string(cash);
    }
}

void CashLabel::Register(TypeBuilder<CashLabel>& type) {
    type.Field("label", &CashLabel::label,
               "The text that shows the cash; the Text on this object when not set.")
        .Operation("Show", &CashLabel::Show);
}

} // namespace rs
