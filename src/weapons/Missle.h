#pragma once

#include "weapons/BaseAmmo.h"

namespace rs {

// A rocket. It flies like a plain projectile; on a trigger contact (only with an owner present, and
// not with its own or its owner's tag) it explodes: a "Player"/"Bot" fighter touched directly first
// takes the full damage and a push, then every collider with a rigid body within explosionRadius is
// pushed and its fighter takes the area damage
//   amount = clamp(trunc((explosionRadius - d) * damage / explosionRadius), 0, damage)
// with d the distance from the rocket to the fighter's object (damage is dealt only when the owner or
// the victim is a bot). The fighter is found the same way for both, on the collider's object or its
// parents, and an explosion reaches each fighter once however many colliders it has. The shooter is
// never damaged or pushed. Needs a collider on its object, an
// audioSource and an explosionPrefab child (inactive until the explosion).
class Missle : public BaseAmmo {
public:
    Vec3 direction{0.0f};
    Ref<GameObject> rocket;

    void Explode();
    bool IsExplosed() const { return explosed; }

    // The area amount for a fighter whose object is `distance` from the rocket.
    static int AreaDamage(float radius, float distance, int damage);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<Missle>& type);

protected:
    // A rocket is always a new copy, destroyed once it has exploded.
    bool ReturnsToTemplate() const override { return false; }

private:
    static BaseCharacter* FighterOf(GameObject& object);

    bool explosed = false;
    Vec3 lastPos{0.0f};
};

} // namespace rs
