#pragma once

namespace rs {

// Registers BaseWeapon, GunSmall, Riffle, Bazooka, Blaster, Knife, BaseAmmo, Bullet, Plasma and
// Missle (bases first).
void RegisterWeaponsTypes();

} // namespace rs
