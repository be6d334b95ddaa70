#pragma once

#include "platform/core/Math.h"
#include "platform/particles/ParticleEffectSettings.h"
#include "platform/render/RenderFrame.h" // ParticleInstance, what the renderer draws

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rs {

// The CPU side of one particle effect: emission, motion, ageing and the instance list.
//
// Play starts emission (nothing when already emitting); Stop ends emission and lets the live
// particles finish; Clear removes the live particles. IsPlaying holds while the effect emits or waits
// for its start delay, and afterwards while any particle lives. A non-looping effect stops emitting
// after its duration. The same settings, seed, emitter poses and time steps give the same particles.
// Storage is reserved for maxParticles when the settings are set; updates never allocate.
class ParticleSimulation {
public:
    explicit ParticleSimulation(const ParticleEffectSettings& settings = {}, uint32_t seed = 1);

    // Replaces the settings (sanitised, warnings naming `source`) and clears the particles; emission
    // state is kept.
    void SetSettings(const ParticleEffectSettings& settings, const std::string& source = "particle effect");
    const ParticleEffectSettings& Settings() const { return settings_; }
    void SetSeed(uint32_t seed);

    // Where the emitter is; emission uses it, and so does drawing when not simulating in world space.
    void SetEmitterPose(const Vec3& position, const Quat& rotation);

    void Play();
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return emitting_ || !particles_.empty(); }
    bool IsEmitting() const { return emitting_; }
    // Emits `count` particles now, regardless of the emission state (capped by maxParticles).
    void Emit(int count);

    void Update(float dt);

    size_t ParticleCount() const { return particles_.size(); }
    float Time() const { return time_; } // seconds into the current cycle
    // One instance per live particle (world space), rebuilt by Update and emptied by Clear.
    const std::vector<ParticleInstance>& Instances() const { return instances_; }

private:
    struct Particle {
        Vec3 position{0.0f}; // world space or emitter space
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        Vec4 color{1.0f};
    };

    float Random01();
    float Pick(const ParticleRange& range);
    void EmitOne();
    void Emission(float dt);
    void BuildInstances();

    ParticleEffectSettings settings_;
    std::mt19937 random_;
    Vec3 emitterPosition_{0.0f};
    Quat emitterRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool emitting_ = false;
    float delayLeft_ = 0.0f;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;
    std::vector<Particle> particles_;
    std::vector<ParticleInstance> instances_;
};

} // namespace rs
