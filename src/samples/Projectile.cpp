/*
 * Moves a body at constant velocity until the trigger callback records a first hit, which
 * FixedUpdate reads as the signal to stop.
 */
#include "samples/Projectile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace rs {

void Projectile::FixedUpdate() {
    if (hits > 0) {
        return;
    }
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->MovePosition(body->position() + velocity * Time::fixedDeltaTime());
    }
}

void Projectile::OnTriggerEnter(Collider& other) {
    // Counted per collider: two entered in the same step give hits 2, and lastHit keeps the later
    // one's name.
    ++hits;
    lastHit = other.gameObject().name;
}

void Projectile::Register(TypeBuilder<Projectile>& type) {
    type.Field("velocity", &Projectile::velocity, "Metres per second along x, y and z.")
        .Field("hits", &Projectile::hits, "Objects passed through so far; set while playing.")
        .Field("lastHit", &Projectile::lastHit, "The last object passed through; set while playing.");
}

} // namespace rs
