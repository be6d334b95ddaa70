#pragma once

#include "weapons/BaseAmmo.h"

namespace rs {

// A plain projectile: the behaviour of BaseAmmo unchanged, with its own template values.
class Bullet : public BaseAmmo {
public:
    static void Register(TypeBuilder<Bullet>& type) { type.Inherit<BaseAmmo>(); }
};

} // namespace rs
