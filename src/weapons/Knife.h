#pragma once

#include "weapons/BaseWeapon.h"

namespace rs {

// A melee weapon that never shoots: Fire does nothing and never resets cooldownTimer. The bot's
// melee hit reads `damage` and uses the x size of the world bounds of the box collider on the knife's
// object as its reach around the knife's position.
class Knife : public BaseWeapon {
public:
    int damage = 0;

    void Fire(const Vec3& target) override;
    void Update() override { CooldownStep(); }

    static void Register(TypeBuilder<Knife>& type);
};

} // namespace rs
