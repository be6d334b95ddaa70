#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class Animation;
class Animator;
class CanvasGroup;
class GameObject;
class UiImage;

// The upgrade button of the merge scene: with 5000 cash or more when it becomes active, one press
// stores the setting "isGraded" and spends 5000; the player's tower is upgraded at the next battle.
// The scene draws the tower icon and the price (a CanvasGroup on ungradedText) dimmed; while the
// wallet can pay the button is bright, pulses and can be pressed, and, as the buy button, it follows
// the wallet: units bought below 5000 dim it again.
class UpgradeTower : public Component {
public:
    bool clearIsUpgraded = false;

private:
    bool graded = false;

public:
    Ref<GameObject> ungradedText;
    Ref<GameObject> gradedText;
    Ref<GameObject> towerObject;
    Ref<UiImage> towerImage;

private:
    Ref<Animator> towerAnimator;
    bool isGradable = false;
    Ref<Animation> anim;

public:
    static constexpr int kPrice = 5000;
    static constexpr const char* kGradedValue = "я типа bool'ька";

    void Upgrade();
    bool IsGradable() const { return isGradable; }
    bool Graded() const { return graded; }

    void Start() override;

    static void Register(TypeBuilder<UpgradeTower>& type);

private:
    CanvasGroup* PriceGroup() const;
    // Bright, pulsing and pressable when the wallet can pay; the scene's dimmed look otherwise.
    void ShowAffordable(bool affordable);

    Vec4 shortColor_{1.0f};
    float shortAlpha_ = 1.0f;
};

} // namespace rs
