/*
 * Turns a waiting recruit into a squad member on contact: the trigger callback filters by tag,
 * latches a flag, then has the recruit's PlayerController change its state before the roster takes
 * it in.
 */
#include "team/PickableMember.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

namespace rs {

void PickableMember::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(teamMemberTag) || !wasntTriggered) {
        return;
    }
    // Cleared before the component lookup, so a recruit without a PlayerController logs its error
    // once, not at each contact.
    wasntTriggered = false;
    GameObject& recruit = transform().root().gameObject();
    auto* member = recruit.GetComponent<PlayerController>();
    if (member == nullptr) {
        Log::Error(recruit.Path() + ": a recruit needs a PlayerController on its root object");
        return;
    }
    AudioSystem::Get().PlayOnce(pickupSound.path());
    // Passing this trigger's own object selects the branch that removes it and shows the join
    // effect.
    member->ChangeToTeamObj(&gameObject());
    if (TeamManager* roster = TeamManager::instance()) {
        roster->AddMember(recruit);
    } else {
        Log::Error(recruit.Path() + ": picked up, but the scene has no squad roster (TeamManager)");
    }
}

void PickableMember::Register(TypeBuilder<PickableMember>& type) {
    type.Field("teamMemberTag", &PickableMember::teamMemberTag,
               "The tag of what may pick the recruit up (squad members: \"Player\").")
        .Field("pickupSound", &PickableMember::pickupSound, "Heard when the recruit joins.");
}

} // namespace rs
