#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

#include <string_view>

namespace rs {

class ParticleSystem;

// One world-space particle effect shared by every source of a frequent effect (a muzzle flash for
// every gun of a battle): EmitAt moves the effect's object to the spot and emits a few particles
// there; particles already flying stay where they were. All of them are drawn in the one particle
// draw call, however many guns fire. The effect's ParticleSystem (on the same object) should be
// world-space, looping, with playOnAwake and no rate of its own. An enabled emitter is found by its
// object's name; with two of one name, the one enabled last.
class BurstEmitter : public Component {
public:
    // Particles per EmitAt.
    int count = 4;

    // Emits `count` particles at `position`, the effect turned to `rotation` (its forward axis along
    // the shot). Does nothing without a ParticleSystem on the object.
    void EmitAt(const Vec3& position, const Quat& rotation);
    // The enabled emitter on an object called `name`, or null.
    static BurstEmitter* Find(std::string_view name);

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeBuilder<BurstEmitter>& type);
};

} // namespace rs
