/*
 * Teleports the object of an entering collider tagged "Player" to the respawn point; nothing
 * happens on exit.
 */
#include "props/DeathZone.h"

#include "platform/physics/Collider.h"

namespace rs {

void DeathZone::Register(TypeBuilder<DeathZone>& type) {
    // Bound through the getter and setter because the field itself is private.
    type.Property("respawnPoint", &DeathZone::respawnPoint, &DeathZone::SetRespawnPoint,
                  "Where a squad member that falls in is put back, metres in the world; on the floor, away "
                  "from the edge.");
}

void DeathZone::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) {
        other.gameObject().transform().SetPosition(respawnPoint_);
    }
}

void DeathZone::OnTriggerExit(Collider& /*other*/) {}

} // namespace rs
