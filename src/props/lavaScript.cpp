/*
 * Adds up fixed steps over trigger-stay calls and, once past the interval, damages the fighter on
 * the colliding object.
 */
#include "props/lavaScript.h"

#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "team/BaseCharacter.h"

namespace rs {

void lavaScript::Register(TypeBuilder<lavaScript>& type) {
    type.Field("damageCooldown", &lavaScript::damageCooldown).Field("damage", &lavaScript::damage);
}

void lavaScript::Start() {
    timer_ = damageCooldown;
}

void lavaScript::OnTriggerStay(Collider& other) {
    if (timer_ > damageCooldown) {
        // Looked up anew at each attempt, so it becomes null for an object without a fighter; the
        // timer restarts even then.
        victim_ = other.gameObject().GetComponent<BaseCharacter>();
        if (BaseCharacter* fighter = victim_.Get()) {
            fighter->Damage(static_cast<int>(damage));
        }
        timer_ = 0.0f;
    } else {
        timer_ += Time::fixedDeltaTime();
    }
}

} // namespace rs
