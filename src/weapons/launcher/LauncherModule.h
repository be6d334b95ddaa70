#pragma once

namespace rs {

// Registers Bomb, BombContainer, WeaponManager, RocketAmmoPickup, revardedRocket and pluslauncher.
void RegisterLauncherTypes();

} // namespace rs
