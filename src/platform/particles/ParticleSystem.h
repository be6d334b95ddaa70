#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/particles/ParticleFieldCodecs.h"
#include "platform/particles/ParticleSimulation.h"

#include <vector>

namespace rs {

// A particle effect on its object (see ParticleEffectSettings for what each field means). The
// particle system of the engine advances it each frame after the frame step, by the game frame time,
// from the object's current world position and rotation, and collects its particles for drawing.
//
// With playOnAwake the effect starts whenever its object becomes active; deactivating the object
// stops it and removes its particles. Play and Stop act on this effect and on the effects of the
// active objects below it. Field changes take effect at the next Play of a finished effect.
class ParticleSystem : public Component {
public:
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleRange startLifetime{5.0f, 5.0f};
    ParticleRange startSpeed{5.0f, 5.0f};
    ParticleRange startSize{1.0f, 1.0f};
    ParticleColorRange startColor;
    std::vector<ParticleColorKey> colorOverLifetime;
    std::vector<ParticleSizeKey> sizeOverLifetime;
    float gravityModifier = 0.0f;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.0f;
    float radius = 1.0f;
    int maxParticles = 1000;
    bool worldSpace = false;

    void Play();
    void Stop();  // stops emitting; live particles finish
    void Clear(); // removes live particles
    void Emit(int count);
    // Emitting, waiting for its start delay, or with particles alive.
    bool isPlaying() const { return simulation_.IsPlaying(); }
    bool isEmitting() const { return simulation_.IsEmitting(); }
    size_t particleCount() const { return simulation_.ParticleCount(); }

    ParticleEffectSettings Settings() const;
    // Draws a new seed for the effect's randomness, as the effect does when it wakes (for a copy
    // shown again instead of a new one).
    void Reseed();
    const ParticleSimulation& simulation() const { return simulation_; }

    // Advances by `dt` seconds (the particle system; tests may call it directly).
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeBuilder<ParticleSystem>& type);

private:
    void PlaySelf();
    void ApplySettings();
    // Whether the fields are those of `s`.
    bool SettingsAre(const ParticleEffectSettings& s) const;

    ParticleSimulation simulation_;
    ParticleEffectSettings applied_; // the fields as the simulation last took them
};

} // namespace rs
