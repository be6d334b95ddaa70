/*
 * Runs the revive countdown from a single unscaled timer that feeds the ring, the seconds label
 * and the moment of hiding. Awake prepares the looping clip, and OnEnable and OnDisable start and
 * stop it. Update draws the current time first and advances it last. Nothing here clears the timer
 * on enabling, so a fresh countdown needs ResetTimer.
 */
#include "flow/ReviveButton.h"

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rs {

void ReviveButton::Awake() {
    // Written as a negated test so that NaN is reported along with zero and negative values.
    if (!(ReviveDisplayTime > 0.0f))
        Log::Error("ReviveButton on " + gameObject().Path() + ": ReviveDisplayTime must be above 0, not " +
                   std::to_string(ReviveDisplayTime));
    if (AudioSource* source = audioSource.Get()) {
        source->SetClip(clockSound);
        source->SetLoop(true);
    }
}

void ReviveButton::OnEnable() {
    if (AudioSource* source = audioSource.Get())
        source->Play();
}

void ReviveButton::OnDisable() {
    if (AudioSource* source = audioSource.Get())
        source->Stop();
}

void ReviveButton::ResetTimer() {
    timer = 0.0f;
    if (UiImage* ring = goldBackground.Get())
        ring->SetFillAmount(1.0f);
}

void ReviveButton::Update() {
    // With ReviveDisplayTime 5 and timer 2 the ring is 0.6 full. The inner test avoids dividing by
    // zero.
    if (UiImage* ring = goldBackground.Get())
        ring->SetFillAmount(ReviveDisplayTime > 0.0f ? 1.0f - timer / ReviveDisplayTime : 0.0f);
    // With 5 seconds and timer 1.2, 3.8 is left and the label reads 4. The clamp keeps an
    // overshooting timer from giving a negative number.
    if (UiText* seconds = secondsText.Get())
        seconds->text =
            std::to_string(static_cast<int>(std::ceil(std::max(0.0f, ReviveDisplayTime - timer))));
    if (timer > ReviveDisplayTime)
        gameObject().SetActive(false);
    timer += Time::unscaledDeltaTime();
}

void ReviveButton::Register(TypeBuilder<ReviveButton>& type) {
    type.Field("goldBackground", &ReviveButton::goldBackground)
        .Field("ReviveDisplayTime", &ReviveButton::ReviveDisplayTime)
        .Field("timer", &ReviveButton::timer)
        .Field("clockSound", &ReviveButton::clockSound)
        .Field("audioSource", &ReviveButton::audioSource)
        .Field("secondsText", &ReviveButton::secondsText)
        .Operation("ResetTimer", &ReviveButton::ResetTimer);
}

} // namespace rs
