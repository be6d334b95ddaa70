#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class MultiplyButton;
class UiText;

// Spells out the win screen's rewards beside the reward button's own figures: `squadText` reads
// "Squad 4 × 50" (members × bonus per member) and `totalText` "+200", what pressing the button (COLLECT)
// pays on top of the level's earnings, which are in the wallet as the screen shows (NEXT pays nothing
// more, and its label says so). Put it after the MultiplyButton on the same object: it reads what the
// button has just computed when both are enabled.
class RewardBreakdown : public Component {
public:
    Ref<MultiplyButton> rewardButton;
    Ref<UiText> squadText;
    Ref<UiText> totalText;

    void OnEnable() override;
    static void Register(TypeBuilder<RewardBreakdown>& type);
};

} // namespace rs
