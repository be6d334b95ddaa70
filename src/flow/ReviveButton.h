#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/UiImage.h"

namespace rs {

// The defeat screen's revive button: while enabled it ticks (`clockSound`, looped) and empties its ring
// (`goldBackground`'s fill = 1 − timer ÷ ReviveDisplayTime) in real time, so it runs at time scale 0
// too; once `timer` passes ReviveDisplayTime it deactivates its object (which stops the sound). The
// countdown does not restart by itself: ResetTimer does that. ReviveDisplayTime must be above 0 (a
// value of 0 or below is logged, the ring stays empty and the button hides in its second frame).
class UiText;

class ReviveButton : public Component {
public:
    Ref<UiImage> goldBackground;
    float ReviveDisplayTime = 0.0f;
    float timer = 0.0f;
    AudioClipRef clockSound;
    Ref<AudioSource> audioSource;
    // Shows the whole seconds left (rounded up) while the ring empties; optional.
    Ref<UiText> secondsText;

    void ResetTimer();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Register(TypeBuilder<ReviveButton>& type);
};

} // namespace rs
