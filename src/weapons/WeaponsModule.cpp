/*
 * Enters the weapon and projectile types in the shared TypeRegistry, each under a name and with a
 * short description. A base goes in before the kinds built on it, BaseWeapon ahead of the weapons
 * and BaseAmmo ahead of the projectiles; keep that order when adding a kind.
 */
#include "weapons/WeaponsModule.h"

#include "weapons/BaseAmmo.h"
#include "weapons/BaseWeapon.h"
#include "weapons/Bazooka.h"
#include "weapons/Blaster.h"
#include "weapons/Bullet.h"
#include "weapons/GunSmall.h"
#include "weapons/Knife.h"
#include "weapons/Missle.h"
#include "weapons/Plasma.h"
#include "weapons/Riffle.h"

namespace rs {

void RegisterWeaponsTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The name is a string of its own, separate from the class in the template argument, so
    // renaming a class leaves its registered name as it was.
    registry.Register<BaseWeapon>(
        "BaseWeapon", "The base of guns: damage, cooldown, projectile and auto-aim at the nearest target.");
    registry.Register<GunSmall>("GunSmall", "The pistol of level-1 units.");
    registry.Register<Riffle>("Riffle", "The rifle: a faster-firing gun.");
    registry.Register<Bazooka>("Bazooka", "The bazooka: a slow gun that fires rockets.");
    registry.Register<Blaster>("Blaster", "The blaster: a gun that fires plasma shots.");
    registry.Register<Knife>("Knife",
                             "A melee weapon that never shoots; knife bots hit with it at close range.");
    registry.Register<BaseAmmo>("BaseAmmo", "The base of projectiles: flies along its forward axis and hurts "
                                            "the first enemy fighter it touches.");
    registry.Register<Bullet>("Bullet", "A plain projectile fired by pistols and rifles.");
    registry.Register<Plasma>("Plasma", "A plasma shot fired by blasters.");
    registry.Register<Missle>("Missle",
                              "A rocket that explodes, hurting and pushing every fighter within its radius.");
}

} // namespace rs
