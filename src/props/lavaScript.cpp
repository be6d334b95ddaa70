/*
 * Damages fighters in the volume through one shared timer that the stay calls themselves advance,
 * so it stands still while the volume is empty.
 */
#include "props/lavaScript.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "team/BaseCharacter.h"

namespace rs {

void lavaScript::Register(TypeBuilder<lavaScript>& type) {
    type.Field("damageCooldown", &lavaScript::damageCooldown,
               "Seconds between two hits to a fighter standing on it; 0.5 to 2.", {0})
        .Field("damage", &lavaScript::damage, "Health taken per hit; 5 to 30.", {0});
}

void lavaScript::Start() {
    timer_ = damageCooldown;
}

void lavaScript::OnTriggerStay(Collider& other) {
    if (timer_ > damageCooldown) {
        victim_ = other.gameObject().GetComponent<BaseCharacter>();
        if (BaseCharacter* fighter = victim_.Get()) {
            fighter->Damage(static_cast<int>(damage));
        }
        // Restarts even when the collider had no fighter: that attempt is spent and the next waits
        // a full interval.
        timer_ = 0.0f;
    } else {
        timer_ += Time::fixedDeltaTime();
    }
}

} // namespace rs
