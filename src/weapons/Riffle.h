#pragma once

#include "weapons/BaseWeapon.h"

namespace rs {

// A gun whose kind differs only by its template, model and values; runs the cooldown step.
class Riffle : public BaseWeapon {
public:
    void Update() override { CooldownStep(); }

    static void Register(TypeBuilder<Riffle>& type) { type.Inherit<BaseWeapon>(); }
};

} // namespace rs
