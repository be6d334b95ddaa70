/*
 * Keeps the list of enabled effects and, once per frame, ticks each one and appends its particles
 * to a single list, while removal merely blanks a slot so that indices hold during the pass.
 */
#include "platform/particles/ParticleEffectSystem.h"

#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>

namespace rs {

void ParticleEffectSystem::Add(ParticleSystem& effect) {
    if (std::find(effects_.begin(), effects_.end(), &effect) == effects_.end()) {
        effects_.emplace_back(&effect);
    }
}

void ParticleEffectSystem::Remove(ParticleSystem& effect) {
    // Cleared in place, dropped after the pass: the pass may be running now.
    for (Ref<ParticleSystem>& entry : effects_) {
        if (entry == &effect) {
            entry.Reset();
        }
    }
}

// Counts filled slots, since blanked ones remain in effects_ until the end of a Frame.
size_t ParticleEffectSystem::EffectCount() const {
    return static_cast<size_t>(std::count_if(
        effects_.begin(), effects_.end(), [](const Ref<ParticleSystem>& entry) { return entry != nullptr; }));
}

void ParticleEffectSystem::Frame() {
    const float dt = Time::deltaTime();
    instances_.clear();
    // An index survives a reallocation by Add during the pass, and rereading the size lets an
    // effect added then be ticked too.
    for (size_t i = 0; i < effects_.size(); ++i) {
        if (ParticleSystem* effect = effects_[i].Get()) {
            effect->Tick(dt);
            const auto& particles = effect->simulation().Instances();
            instances_.insert(instances_.end(), particles.begin(), particles.end());
        }
    }
    std::erase_if(effects_, [](const Ref<ParticleSystem>& entry) { return entry == nullptr; });
}

} // namespace rs
