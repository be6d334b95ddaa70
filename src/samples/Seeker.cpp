/*
 * Gives the agent its destination once, in Start, and then checks the remaining distance each
 * physics step until arrived is set; a target that moves later is not followed.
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
        // The 0.1 margin also accepts an agent resting slightly outside its stopping distance.
        arrived = agent->remainingDistance() <= agent->stoppingDistance() + 0.1f;
    }
}

void Seeker::Register(TypeBuilder<Seeker>& type) {
    type.Field("target", &Seeker::target)
        .Field("accepted", &Seeker::accepted)
        .Field("arrived", &Seeker::arrived);
}

} // namespace rs
