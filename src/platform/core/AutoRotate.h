#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Turns its object at a constant rate, in degrees per second of game time about each local axis
// (coins, pickups, markers). When `pivot` is set the object turns about that object's position.
class AutoRotate : public Component {
public:
    Vec3 degreesPerSecond{0.0f, 90.0f, 0.0f};
    Ref<Transform> pivot;

    void Update() override;
    static void Register(TypeBuilder<AutoRotate>& type);
};

// Registers the engine core's own component types.
void RegisterCoreTypes();

} // namespace rs
