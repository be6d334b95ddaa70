/*
 * Polls its own child count each frame and, once it is 0, shows the win screen with its badge; a
 * holder that starts empty does so on its first Update.
 */
#include "flow/MarkScript.h"

#include "platform/core/Log.h"

namespace rs {

void MarkScript::Update() {
    if (isShown || transform().childCount() != 0)
        return;
    // Set before the lookups, so a missing screen or badge is logged once and not every frame.
    isShown = true;
    GameObject* screen = WinScreen.Get();
    if (!screen) {
        Log::Error("MarkScript on " + gameObject().Path() + ": no WinScreen to show");
        return;
    }
    screen->SetActive(true);
    if (Transform* badge = screen->transform().Find("x1000"))
        badge->gameObject().SetActive(true);
    else
        Log::Error("MarkScript on " + gameObject().Path() + ": " + screen->Path() +
                   " has no child \"x1000\"");
}

void MarkScript::Register(TypeBuilder<MarkScript>& type) {
    type.Field("WinScreen", &MarkScript::WinScreen, "The win screen shown when every bonus target is gone.")
        .Field("isShown", &MarkScript::isShown, "Set once the win screen was shown; leave it out.");
}

} // namespace rs
