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
    registry.Register<BaseWeapon>("BaseWeapon");
    registry.Register<GunSmall>("GunSmall");
    registry.Register<Riffle>("Riffle");
    registry.Register<Bazooka>("Bazooka");
    registry.Register<Blaster>("Blaster");
    registry.Register<Knife>("Knife");
    registry.Register<BaseAmmo>("BaseAmmo");
    registry.Register<Bullet>("Bullet");
    registry.Register<Plasma>("Plasma");
    registry.Register<Missle>("Missle");
}

} // namespace rs
