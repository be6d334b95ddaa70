#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeBuilder.h"

namespace rs {

class Animation;
class Animator;
class GameObject;
class UiImage;

// The upgrade button of the merge scene: with 5000 cash or more when it becomes active, one press
// stores the setting "isGraded" and spends 5000; the player's tower is upgraded at the next battle.
// The scene draws the tower icon and the price (a CanvasGroup on ungradedText) dimmed; an affordable
// upgrade brightens both, so a short wallet dims it as it dims the buy button.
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
};

} // namespace rs
