/*
 * Simulates one effect on the CPU. Update ages and moves the live particles, lets Emission add the
 * new ones that bursts and the rate call for, then rebuilds the instance list from what is alive.
 * Particles are kept in world space or in emitter space depending on worldSpace, and EmitOne,
 * Update and BuildInstances must agree on which. Random choices draw from one generator in a fixed
 * order, so an added or removed draw changes the particles that follow.
 */
#include "platform/particles/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {
constexpr float kGravity = -9.81f;
}

ParticleSimulation::ParticleSimulation(const ParticleEffectSettings& settings, uint32_t seed)
    : random_(seed) {
    SetSettings(settings);
}

void ParticleSimulation::SetSettings(const ParticleEffectSettings& settings, const std::string& source) {
    settings_ = settings;
    // Sanitised before maxParticles is cast to size_t, where a negative count would become a huge
    // reservation.
    settings_.Sanitize(source);
    particles_.clear();
    instances_.clear();
    particles_.reserve(static_cast<size_t>(settings_.maxParticles));
    instances_.reserve(static_cast<size_t>(settings_.maxParticles));
}

void ParticleSimulation::SetSeed(uint32_t seed) {
    random_.seed(seed);
}

void ParticleSimulation::SetEmitterPose(const Vec3& position, const Quat& rotation) {
    emitterPosition_ = position;
    emitterRotation_ = rotation;
}

// A call while emitting leaves the cycle running. After a Stop it starts over from the start
// delay, and particles still alive stay.
void ParticleSimulation::Play() {
    if (emitting_) {
        return;
    }
    emitting_ = true;
    delayLeft_ = settings_.startDelay;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
}

void ParticleSimulation::Stop(bool clear) {
    emitting_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSimulation::Clear() {
    particles_.clear();
    instances_.clear();
}

float ParticleSimulation::Random01() {
    // 24 random bits: exactly representable, the same on every standard library.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

// A constant range draws no random number, so making it a real range shifts the later draws.
float ParticleSimulation::Pick(const ParticleRange& range) {
    return range.min == range.max ? range.min : range.min + (range.max - range.min) * Random01();
}

void ParticleSimulation::EmitOne() {
    // At the cap a particle is lost, not postponed: Emission has already taken it off rateCarry_.
    if (particles_.size() >= static_cast<size_t>(settings_.maxParticles)) {
        return;
    }
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    if (settings_.shape == ParticleShape::Cone) {
        const float spin = Random01() * 2.0f * math::kPi;
        const float spread = std::sqrt(Random01()); // uniform over the disc
        position = Vec3{std::cos(spin), std::sin(spin), 0.0f} * (spread * settings_.radius);
        // Without a disc the heading is spread over the whole cone instead.
        const float tilt =
            settings_.coneAngle * math::kDeg2Rad * (settings_.radius > 0.0f ? spread : Random01());
        // The heading leans the same way as the start position. With coneAngle 25, a start at half
        // the radius leans 12.5 degrees and one at the rim nearly 25.
        direction = Vec3{std::cos(spin) * std::sin(tilt), std::sin(spin) * std::sin(tilt), std::cos(tilt)};
    } else {
        // A uniform z with a uniform spin spreads directions evenly over the sphere, without
        // crowding at the poles.
        const float z = Random01() * 2.0f - 1.0f;
        const float spin = Random01() * 2.0f * math::kPi;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vec3{ring * std::cos(spin), ring * std::sin(spin), z};
        // The cube root fills the ball evenly: a draw of 0.125 gives half the radius, and that
        // inner ball holds an eighth of the volume.
        position = direction * (std::cbrt(Random01()) * settings_.radius);
    }
    Particle particle;
    // The floor keeps the lifetime above zero, since BuildInstances divides by it.
    particle.lifetime = std::max(Pick(settings_.startLifetime), 1e-4f);
    particle.size = Pick(settings_.startSize);
    particle.color = glm::mix(settings_.startColor.a, settings_.startColor.b, Random01());
    const Vec3 velocity = direction * Pick(settings_.startSpeed);
    // World-space particles take the emitter pose once, here; the others get it in BuildInstances
    // on each update and so follow the emitter.
    if (settings_.worldSpace) {
        particle.position = emitterPosition_ + emitterRotation_ * position;
        particle.velocity = emitterRotation_ * velocity;
    } else {
        particle.position = position;
        particle.velocity = velocity;
    }
    particles_.push_back(particle);
}

// New particles reach the instance list at the next Update.
void ParticleSimulation::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
}

void ParticleSimulation::Emission(float dt) {
    if (!emitting_) {
        return;
    }
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) {
            return;
        }
        // The part of the step beyond the delay still emits: with 0.5 s left and a step of 0.6 s,
        // 0.1 s remains.
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    // Each step covers [start, end) of the cycle, its end included only when the cycle ends there,
    // so every burst fires exactly once per cycle whatever the step sizes.
    const float duration = settings_.duration;
    float remaining = dt;
    // One step passes through at most 64 cycles, which bounds the loop when duration is tiny
    // beside dt; time beyond them is dropped.
    for (int guard = 0; guard < 64 && remaining > 0.0f; ++guard) {
        const float start = time_;
        const bool cycleEnds = start + remaining >= duration;
        const float end = cycleEnds ? duration : start + remaining;
        for (const ParticleBurst& burst : settings_.bursts) {
            // With duration 5, a looping step of 0.2 from 4.9 covers 4.9 to 5 first, firing a
            // burst at 5, then 0 to 0.1, firing a burst at 0.
            if (burst.time >= start && (burst.time < end || (cycleEnds && burst.time == end))) {
                Emit(burst.count);
            }
        }
        // The fraction carries over between steps: at 10 per second and 0.016 s a step adds 0.16,
        // so the seventh reaches 1.12, emits one and keeps 0.12.
        rateCarry_ += settings_.rateOverTime * (end - start);
        // A particle due within a ten-thousandth of its time counts, so that summed steps that fall
        // a rounding error short of a whole second still emit that second's particles.
        const int count = static_cast<int>(rateCarry_ + 1e-4f);
        rateCarry_ -= static_cast<float>(count);
        Emit(count);
        remaining -= end - start;
        time_ = end;
        if (!cycleEnds) {
            return;
        }
        if (!settings_.looping) {
            emitting_ = false;
            return;
        }
        time_ = 0.0f;
    }
}

void ParticleSimulation::Update(float dt) {
    dt = std::max(dt, 0.0f);
    Vec3 gravity{0.0f, kGravity * settings_.gravityModifier, 0.0f};
    // Emitter-space particles are rotated by the emitter when drawn, so gravity is turned back
    // first to point down in the world.
    if (!settings_.worldSpace) {
        gravity = glm::inverse(emitterRotation_) * gravity;
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& particle = particles_[i];
        particle.age += dt;
        if (particle.age >= particle.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is handled next.
            // This is cheap but does not keep the order.
            particle = particles_.back();
            particles_.pop_back();
            continue;
        }
        particle.velocity += gravity * dt;
        particle.position += particle.velocity * dt;
        ++i;
    }
    // Emission runs after the ageing loop, so expired particles have made room under the cap and
    // new ones are first shown at age 0.
    Emission(dt);
    BuildInstances();
}

void ParticleSimulation::BuildInstances() {
    instances_.clear();
    for (const Particle& particle : particles_) {
        // Stays in [0, 1): Update has removed particles that reached their lifetime, and new ones
        // have age 0.
        const float life = particle.age / particle.lifetime;
        ParticleInstance instance;
        instance.position = settings_.worldSpace ? particle.position
                                                 : emitterPosition_ + emitterRotation_ * particle.position;
        instance.size = particle.size * settings_.SizeAt(life);
        instance.color = particle.color * settings_.ColorAt(life);
        instances_.push_back(instance);
    }
}

} // namespace rs
