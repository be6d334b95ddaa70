/*
 * Sends the agent to the target's position as it was at start, then watches the remaining
 * distance; a target that moves later is not followed.
 */
#include "samples/Seeker.h"

#include "platform/navigation/NavMeshAgent.h"

namespace rs {

void Seeker::Start() {
    NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    if (agent && target) {
        accepted = agent->SetDestination(target->position());
    }
}

void Seeker::FixedUpdate() {
    const NavMeshAgent* agent = GetComponent<NavMeshAgent>();
    if (accepted && agent && !arrived) {
        // With a stopping distance of 0.5, arrival counts from 0.6. Once set, arrived is not
        // tested again.
        arrived = agent->remainingDistance() <= agent->stoppingDistance() + 0.1f;
    }
}

void Seeker::Register(TypeBuilder<Seeker>& type) {
    type.Field("target", &Seeker::target, "The object the agent walks to.")
        .Field("accepted", &Seeker::accepted, "Whether the agent took the destination; set while playing.")
        .Field("arrived", &Seeker::arrived, "Whether the agent arrived; set while playing.");
}

} // namespace rs
