/*
 * Runs a real-time countdown that hides its own object when it ends. Each Update draws the ring
 * and the seconds from `timer`, checks for the end and then adds the frame's time. The sound
 * follows the enabled state, so hiding the object from Update also stops it. `timer` survives
 * hiding, so ResetTimer has to be called before the button is shown for another countdown.
 */
#include "flow/ReviveButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rs {

void ReviveButton::Awake() {
    // Written as a negated comparison so that NaN is caught as well as 0 and negative values.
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
    // With a display time of 5 and a timer of 2 the fill is 0.6. The test avoids dividing by 0.
    if (UiImage* ring = goldBackground.Get())
        ring->SetFillAmount(ReviveDisplayTime > 0.0f ? 1.0f - timer / ReviveDisplayTime : 0.0f);
    // With 2.7 seconds left the label reads 3. The lower bound keeps the last frame, already past
    // the end, from showing a negative number.
    if (UiText* seconds = secondsText.Get())
        seconds->text =
            std::to_string(static_cast<int>(std::ceil(std::max(0.0f, ReviveDisplayTime - timer))));
    if (timer > ReviveDisplayTime)
        gameObject().SetActive(false);
    // Added last, so the first frame after a reset still draws a full ring.
    timer += Time::unscaledDeltaTime();
}

void ReviveButton::Register(TypeBuilder<ReviveButton>& type) {
    type.Field("goldBackground", &ReviveButton::goldBackground,
               "The countdown ring (an Image with radial fill).")
        .Field("ReviveDisplayTime", &ReviveButton::ReviveDisplayTime,
               "Seconds (real time) the continue button stays before it goes; 3 to 10.", {0})
        .Field("timer", &ReviveButton::timer, "Seconds since the button showed; kept while playing.")
        .Field("clockSound", &ReviveButton::clockSound, "The countdown's tick.")
        .Field("audioSource", &ReviveButton::audioSource, "The sound source of the tick.")
        .Field("secondsText", &ReviveButton::secondsText,
               "Shows the whole seconds left while the ring empties; optional.")
        .Operation("ResetTimer", &ReviveButton::ResetTimer);
}

} // namespace rs
