/*
 * Leaves Fire empty and registers the strike damage on top of what BaseWeapon registers.
 */
#include "weapons/Knife.h"

namespace rs {

void Knife::Fire(const Vec3& /*target*/) {}

void Knife::Register(TypeBuilder<Knife>& type) {
    type.Inherit<BaseWeapon>().Field("damage", &Knife::damage,
                                     "Health a strike takes; 8 to 30 (knife bots: 15).", {0});
}

} // namespace rs
