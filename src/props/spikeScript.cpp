/*
 * Takes health from a fighter once per trigger entry; staying inside costs nothing more.
 */
#include "props/spikeScript.h"

#include "platform/physics/Collider.h"
#include "team/BaseCharacter.h"

namespace rs {

void spikeScript::Register(TypeBuilder<spikeScript>& type) {
    type.Field("Damage", &spikeScript::Damage, "Health taken by a fighter that touches the spikes; 5 to 50.",
               {0});
}

void spikeScript::OnTriggerEnter(Collider& other) {
    // Both sides are hurt; other objects are dropped before the component lookup.
    if (!other.CompareTag("Player") && !other.CompareTag("Bot")) {
        return;
    }
    if (auto* fighter = other.gameObject().GetComponent<BaseCharacter>()) {
        fighter->Damage(Damage);
    }
}

} // namespace rs
