#include "battle/TowerKeeper.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/BaseWeapon.h"

namespace rs {

void TowerKeeper::Awake() {
    on_Death.Subscribe(*this, [this] { OnDeath(); });
}

void TowerKeeper::Start() {
    // Like a squad member's, the gun below the object is found only once the object tree is awake.
    Init();
}

void TowerKeeper::OnDeath() {
    gameObject().world().Destroy(&gameObject(), kDeadBodySeconds);
    if (BaseWeapon* gun = weapon.Get()) {
        gun->SetEnabled(false);
    }
    // The collider is off from now on: held in place, the body does not sink through the ground.
    if (Rigidbody* body = Rb()) {
        body->SetIsKinematic(true);
    }
}

void TowerKeeper::Register(TypeBuilder<TowerKeeper>& type) {
    type.Inherit<BaseCharacter>();
}

} // namespace rs
