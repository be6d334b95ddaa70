#include "platform/animation/AnimationModule.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"

#include <memory>

namespace rs {

void RegisterAnimationTypes() {
    TypeRegistry::Instance().Register<Animator>("Animator");
    TypeRegistry::Instance().Register<Animation>("Animation");
}

void InstallAnimation(Engine& engine) {
    if (!engine.GetSystem<AnimationSystem>()) {
        engine.AddSystem(std::make_unique<AnimationSystem>());
    }
}

} // namespace rs
