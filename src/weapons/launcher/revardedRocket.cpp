/*
 * Holds the rewarded-rocket button in its ready state. Start looks up the Button on the same
 * object, while the other parts come from the registered fields; Update then writes the same state
 * into each part every frame. A change made to these properties elsewhere therefore lasts only
 * until the next Update.
 */
#include "weapons/launcher/revardedRocket.h"

#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "weapons/launcher/WeaponManager.h"

namespace rs {

void revardedRocket::Register(TypeBuilder<revardedRocket>& type) {
    type.Field("wm", &revardedRocket::wm)
        .Field("animator", &revardedRocket::animator)
        .Field("animator1", &revardedRocket::animator1)
        .Field("bazooka", &revardedRocket::bazooka)
        .Field("videoImage", &revardedRocket::videoImage)
        .Field("loader", &revardedRocket::loader)
        .Operation("getPrise", &revardedRocket::getPrise)
        .Operation("getRocket", &revardedRocket::getRocket);
}

void revardedRocket::Start() {
    button_ = GetComponent<Button>();
}

void revardedRocket::Update() {
    // Each part is optional: one that is unset is skipped and the rest are still updated.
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

// Registered as an operation, so the name must stay callable although the body is empty.
void revardedRocket::getPrise() {}

void revardedRocket::getRocket(bool /*result*/) {}

} // namespace rs
