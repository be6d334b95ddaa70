/*
 * Makes the particle components known to the type registry by name, and gives an engine the system
 * that advances effects. The two steps do not call each other: one fills the process-wide
 * registry, the other changes only the engine passed in.
 */
#include "platform/particles/ParticlesModule.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/particles/BurstEmitter.h"
#include "platform/particles/EffectPool.h"
#include "platform/particles/ParticleEffectSystem.h"
#include "platform/particles/ParticleSystem.h"

#include <memory>

namespace rs {

void RegisterParticleTypes() {
    TypeRegistry::Instance().Register<ParticleSystem>(
        "ParticleSystem",
        "A particle effect: bursts or a steady rate of soft dots with lifetime, speed, size and colour.");
    TypeRegistry::Instance().Register<BurstEmitter>(
        "BurstEmitter",
        "A shared world-space effect that emits a few particles wherever it is asked to (muzzle flashes).");
    TypeRegistry::Instance().Register<EffectPool>(
        "EffectPool",
        "Copies of a short effect shown again and again (added by the game where it shows one).");
}

void InstallParticles(Engine& engine) {
    // An engine that already has the system keeps it, so a second call neither adds another nor
    // discards the first.
    if (!engine.GetSystem<ParticleEffectSystem>()) {
        engine.AddSystem(std::make_unique<ParticleEffectSystem>());
    }
}

} // namespace rs
