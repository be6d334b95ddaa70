/*
 * Gives a component access to its object's transform, name and tag, and passes enabling and
 * routines on to the World that owns the object. The calls go through gameObject_, which starts as
 * null, so they need a component already attached to an object.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace rs {

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name;
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    World& world = gameObject_->world();
    // On an inactive object only the flag changes; the World is not called, so switching on and
    // off there delivers nothing.
    if (!gameObject_->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        world.WakeComponent(*this);
    } else {
        world.DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled() && !gameObject_->activeInHierarchy()) {
        return 0; // routines need an active object
    }
    return gameObject_->world().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    gameObject_->world().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    gameObject_->world().Routines().StopAll(*this);
}

} // namespace rs
