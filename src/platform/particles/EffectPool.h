#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

class GameObject;
class ParticleSystem;

// Short effects (a hit's splash, a knife's spark) shown again and again from one template: Show
// places a copy that an earlier show left behind, or a new one, switches it on and takes it back
// `seconds` later (at the end of that frame, where a timed removal would have destroyed it). A
// battle stops copying its effect templates once it holds as many copies as are shown at once.
//
// The component sits on the template (added by the first Show, holding the copies that wait) and on
// every copy (pointing back to it). A copy shown again draws new seeds for its particle effects, as
// a new copy's effects do when they wake, so that the effect and the game's random numbers go on as
// with copies.
class EffectPool : public Component {
public:
    // Shows a copy of `effect` at this pose for `seconds` of game time; null if no copy could be had.
    static GameObject* Show(GameObject& effect, const Vec3& position, const Quat& rotation, float seconds);
    // Copies of this template waiting to be shown (for tests and benchmarks).
    size_t SpareCount() const { return spares_.size(); }

    void LateUpdate() override;

    static void Register(TypeBuilder<EffectPool>& type);

private:
    void Return();
    // On a template: makes more copies to wait (see Show).
    void Grow(const Vec3& position, const Quat& rotation);

    // On a copy: the template's pool it goes back to, its particle effects, when it goes back.
    Ref<EffectPool> pool_;
    std::vector<Ref<ParticleSystem>> effects_;
    bool woken_ = false;
    bool justMade_ = false;
    bool showing_ = false;
    double returnAt_ = 0.0;
    // On a template: the copies waiting.
    std::vector<Ref<GameObject>> spares_;
    size_t made_ = 0;
};

} // namespace rs
