#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"

#include <vector>

namespace rs {

class Animator;
class Animation;

// Advances every enabled Animator and Animation component once per frame, after the frame step
// (Order 30), by the game frame time, in the order they were enabled. Components add and remove
// themselves in OnEnable / OnDisable; removal during the pass is safe.
class AnimationSystem : public EngineSystem {
public:
    static constexpr int kOrder = 30;
    int Order() const override { return kOrder; }
    void Frame() override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Animation& animation);
    void Remove(Animation& animation);
    size_t AnimatorCount() const;

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animation>> animations_;
};

} // namespace rs
