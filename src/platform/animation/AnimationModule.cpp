/*
 * Makes the two animation components known to the type registry and gives an engine the system
 * that ticks them.
 */
#include "platform/animation/AnimationModule.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

#include <memory>

namespace rs {

void RegisterAnimationTypes() {
    TypeRegistry::Instance().Register<Animator>(
        "Animator", "Plays a model's animation controller: states, transitions and parameters.");
    TypeRegistry::Instance().Register<Animation>("Animation",
                                                 "Plays one animation clip on its object's children.");
}

void InstallAnimation(Engine& engine) {
    // A repeated call finds the system already there and adds no second one, so components keep
    // enrolling in the same lists.
    if (!engine.GetSystem<AnimationSystem>()) {
        engine.AddSystem(std::make_unique<AnimationSystem>());
    }
}

} // namespace rs
