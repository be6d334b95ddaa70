/*
 * Turns an object each frame by its rate times the frame's delta time, on the spot or in orbit
 * about a pivot, and publishes both settings as fields for scene data.
 */
#include "platform/core/AutoRotate.h"

#include "platform/core/Time.h"

namespace rs {

void AutoRotate::Update() {
    const Vec3 step = degreesPerSecond * Time::deltaTime();
    // An object that is its own pivot takes the other branch, since its offset from the centre
    // would be zero.
    if (Transform* p = pivot.Get(); p && p != &transform()) {
        const Vec3 centre = p->position();
        const Quat turn = math::Euler(step);
        // One rotation turns both the offset and the object, so the distance to the pivot holds
        // and the same side keeps facing it.
        transform().SetPosition(centre + turn * (transform().position() - centre));
        transform().SetRotation(turn * transform().rotation());
    } else {
        transform().Rotate(step, true);
    }
}

void AutoRotate::Register(TypeBuilder<AutoRotate>& type) {
    type.Field("degreesPerSecond", &AutoRotate::degreesPerSecond,
               "Turn rate about each axis, degrees per second; 30 to 180 about y for pick-ups.")
        .Field("pivot", &AutoRotate::pivot, "The object turned; this object when not set.");
}

void RegisterCoreTypes() {
    TypeRegistry::Instance().Register<AutoRotate>(
        "AutoRotate", "Turns its object at a constant rate (coins, pick-ups, markers).");
}

} // namespace rs
