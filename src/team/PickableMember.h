#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

// On the pick-up trigger of a recruit (its direct child "PickableCol"). The first collider tagged
// teamMemberTag that enters it turns the recruit (the topmost object above the trigger) into a squad
// member and adds it to the roster, with pickupSound; later contacts, even in the same physics step,
// are ignored.
class PickableMember : public Component {
public:
    AudioClipRef pickupSound;

    bool WasntTriggered() const { return wasntTriggered; }

    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<PickableMember>& type);

private:
    std::string teamMemberTag = "Player";
    bool wasntTriggered = true;
};

} // namespace rs
