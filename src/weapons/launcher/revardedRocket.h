#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class Animator;
class Button;
class UiImage;
class WeaponManager;

// The rewarded-rocket button: every frame it shows itself as ready (bazooka opaque white, video
// badge shown, both animators on, button interactable, loader hidden). Pressing it (getPrise) grants
// nothing, and neither does the reward callback getRocket.
class revardedRocket : public Component {
public:
    Ref<WeaponManager> wm;
    Ref<Animator> animator;
    Ref<Animator> animator1;
    Ref<UiImage> bazooka;
    Ref<GameObject> videoImage;
    Ref<GameObject> loader;

    void getPrise();
    void getRocket(bool result);

    void Start() override;
    void Update() override;

    static void Register(TypeBuilder<revardedRocket>& type);

private:
    Ref<Button> button_;
};

} // namespace rs
