#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class UiText;

// The merge grid's cash label: shows the wallet in decimal before its first frame and after every
// change the wallet announces (CashManager::cashChanged). Shows nothing while no wallet exists.
class CashLabel : public Component {
public:
    Ref<UiText> label; // the Text on this object when not set

    void Show(int cash);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(TypeBuilder<CashLabel>& type);

private:
    SubscriptionId subscription_ = 0;
};

} // namespace rs
