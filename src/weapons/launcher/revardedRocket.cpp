/*
 * Keeps the rewarded-rocket button looking ready: Start looks up the Button on the same object,
 * and Update then rewrites the state of the button and its linked parts on every frame.
 */
#include "weapons/launcher/revardedRocket.h"

#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "weapons/launcher/WeaponManager.h"

namespace rs {

void revardedRocket::Register(TypeBuilder<revardedRocket>& type) {
    type.Field("wm", &revardedRocket::wm, "The launcher that the rewarded rockets arm.")
        .Field("animator", &revardedRocket::animator, "The button's animator.")
        .Field("animator1", &revardedRocket::animator1, "The second animator of the button.")
        .Field("bazooka", &revardedRocket::bazooka, "The bazooka shown on the button.")
        .Field("videoImage", &revardedRocket::videoImage, "The video badge of the button.")
        .Field("loader", &revardedRocket::loader, "The loading ring of the button.")
        .Operation("getPrise", &revardedRocket::getPrise)
        .Operation("getRocket", &revardedRocket::getRocket);
}

void revardedRocket::Start() {
    // A missing Button is not reported here; Update checks the reference and leaves that step out.
    button_ = GetComponent<Button>();
}

// Because the state is written again each frame, a change made elsewhere, such as showing the
// loader, lasts only until the next Update. Each reference is checked on its own, so one left
// unset does not hold back the others.
void revardedRocket::Update() {
    if (UiImage* image = bazooka.Get()) {
        image->color = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (GameObject* badge = videoImage.Get()) {
        badge->SetActive(true);
    }
    if (Animator* a = animator.Get()) {
        a->SetEnabled(true);
    }
    if (Animator* a = animator1.Get()) {
        a->SetEnabled(true);
    }
    if (Button* b = button_.Get()) {
        b->SetEnabled(true);
        b->interactable = true;
    }
    if (GameObject* spinner = loader.Get()) {
        spinner->SetActive(false);
    }
}

void revardedRocket::getPrise() {}

void revardedRocket::getRocket(bool /*result*/) {}

} // namespace rs
