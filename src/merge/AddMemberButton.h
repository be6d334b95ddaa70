#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class CanvasGroup;
class UiText;

// The buy button of the merge grid: prices each purchase by the units bought before (500, 550, 600 …
// with the defaults), dims its coin and price when the wallet is short, hides itself once the grid is
// fully upgraded, and starts the merge tutorial at the first purchase of a new game. A player is new
// until the first purchase (`membersBought` 0), however many levels were won before it; the grid's
// contents do not tell (a veteran may hold a single level-1 unit). The price follows every purchase,
// the free unit of the B key included. A press the wallet cannot pay for buys nothing, says "Not
// enough cash" and plays the refusal sound. The dimming overlay `darkenBackground` shows only behind
// the tutorial, so a new game's grid looks as every later one does.
class AddMemberButton : public Component {
public:
    int firstMemberCost = 500;
    int additionalCostPerBuy = 50;
    Ref<CanvasGroup> coinAndCostGroup;
    float notEnoughToBuyAlpha = 0.5f;
    Ref<UiText> buyCost;
    Ref<GameObject> mergeTutor;
    Ref<GameObject> darkenBackground;
    AudioClipRef buySound;         // played with every purchase the wallet pays for
    AudioClipRef refuseSound;      // played when a press finds the wallet short
    Ref<GameObject> notEnoughCash; // "Not enough cash", shown for `notEnoughCashSeconds` after such a press
    float notEnoughCashSeconds = 1.5f;

    int totalMemberCost() const { return totalMemberCost_; }
    bool newGame() const { return newGame_; }

    void BuyMember();
    void UpdateButton();

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Register(TypeBuilder<AddMemberButton>& type);

private:
    void ShowNotEnoughCash(bool show);

    int totalMemberCost_ = 0;
    float notEnoughCashLeft_ = 0.0f; // real seconds
    bool newGame_ = false;
};

} // namespace rs
