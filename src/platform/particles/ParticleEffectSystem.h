#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderFrame.h"

#include <vector>

namespace rs {

class ParticleSystem;

// Advances every active ParticleSystem component once per frame after the animators (Order 40), by
// the game frame time, in the order they were enabled, and gathers their particles into one list for
// the renderer. Components add and remove themselves in OnEnable / OnDisable.
class ParticleEffectSystem : public EngineSystem {
public:
    static constexpr int kOrder = 40;
    int Order() const override { return kOrder; }
    void Frame() override;

    void Add(ParticleSystem& effect);
    void Remove(ParticleSystem& effect);
    size_t EffectCount() const;

    // Every live particle of the last Frame, world space; the renderer copies it into its frame.
    // Valid until the next Frame.
    const std::vector<ParticleInstance>& Instances() const { return instances_; }

private:
    std::vector<Ref<ParticleSystem>> effects_;
    std::vector<ParticleInstance> instances_;
};

} // namespace rs
