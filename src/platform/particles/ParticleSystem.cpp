/*
 * Exposes one particle effect as a component whose fields are copied into a settings snapshot for
 * its own simulation. Awake seeds the simulation and applies the fields; OnEnable registers with
 * ParticleEffectSystem, which then calls Tick each frame, and OnDisable unregisters and empties
 * the simulation. Later field edits wait until a play finds the effect idle. Play, Stop and Clear
 * act on the components found through the object's children, while Emit and Tick act on this one
 * alone.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/particles/ParticleEffectSystem.h"

namespace rs {

// The ranges in the texts are guidance and can be narrower than the braced limits: maxParticles
// suggests 20 to 500 but has the limits 0 and 100000.
void ParticleSystem::Register(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration, "Seconds of one cycle of the effect; 0.2 to 5.", {0})
        .Field("looping", &ParticleSystem::looping, "Start the cycle again when it ends.")
        .Field("playOnAwake", &ParticleSystem::playOnAwake, "Play as soon as the object is active.")
        .Field("startDelay", &ParticleSystem::startDelay, "Seconds before the first particle; 0 to 2.", {0})
        .Field("rateOverTime", &ParticleSystem::rateOverTime,
               "Particles per second through the cycle; 0 for bursts only, up to 50.", {0})
        .Field("bursts", &ParticleSystem::bursts, "Bursts of particles at given seconds into the cycle.")
        .Field("startLifetime", &ParticleSystem::startLifetime,
               "Seconds a particle lives (a number or [min, max]); 0.2 to 3.")
        .Field("startSpeed", &ParticleSystem::startSpeed, "Metres per second a particle starts at; 0 to 10.")
        .Field("startSize", &ParticleSystem::startSize, "Metres across a particle starts; 0.05 to 1.")
        .Field("startColor", &ParticleSystem::startColor,
               "A particle's colour at birth (one colour, or two to pick between).")
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime,
               "Colour keys over a particle's life (time 0 to 1), multiplied with its start colour.")
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime,
               "Size keys over a particle's life (time 0 to 1), times its start size.")
        .Field("gravityModifier", &ParticleSystem::gravityModifier,
               "Share of gravity that pulls the particles; −0.5 (rise) to 1.")
        .Field("shape", &ParticleSystem::shape,
               "Where particles start and where they fly: in a cone along the object's +z, or from a sphere "
               "outwards.")
        .Field("coneAngle", &ParticleSystem::coneAngle, "Degrees of the cone's half-angle; 0 to 90.",
               {0, 180})
        .Field("radius", &ParticleSystem::radius, "Metres of the cone's base or of the sphere; 0 to 3.", {0})
        .Field("maxParticles", &ParticleSystem::maxParticles, "Most particles alive at once; 20 to 500.",
               {0, 100000})
        .Field("worldSpace", &ParticleSystem::worldSpace,
               "Particles stay where they were born when the object moves (trails).")
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

// Copied field by field, so a new setting must be added here to reach the simulation, and in
// SettingsAre for a change to it to be noticed.
ParticleEffectSettings ParticleSystem::Settings() const {
    ParticleEffectSettings s;
    s.duration = duration;
    s.looping = looping;
    s.playOnAwake = playOnAwake;
    s.startDelay = startDelay;
    s.rateOverTime = rateOverTime;
    s.bursts = bursts;
    s.startLifetime = startLifetime;
    s.startSpeed = startSpeed;
    s.startSize = startSize;
    s.startColor = startColor;
    s.colorOverLifetime = colorOverLifetime;
    s.sizeOverLifetime = sizeOverLifetime;
    s.gravityModifier = gravityModifier;
    s.shape = shape;
    s.coneAngle = coneAngle;
    s.radius = radius;
    s.maxParticles = maxParticles;
    s.worldSpace = worldSpace;
    return s;
}

// The same seed and settings repeat the same particles, so each component takes a seed of its own.
void ParticleSystem::Awake() {
    simulation_.SetSeed(Random::NewSeed());
    ApplySettings();
}

void ParticleSystem::Reseed() {
    simulation_.SetSeed(Random::NewSeed());
}

void ParticleSystem::OnEnable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<ParticleEffectSystem>()) {
            system->Add(*this);
        }
    }
    // Runs on every enable, not just the first. PlaySelf rather than Play, so that other
    // components below this object follow their own playOnAwake.
    if (playOnAwake) {
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<ParticleEffectSystem>()) {
            system->Remove(*this);
        }
    }
    // Clearing as well as stopping leaves the simulation idle, so the next play can pick up
    // changed fields.
    simulation_.Stop(true);
}

bool ParticleSystem::SettingsAre(const ParticleEffectSettings& s) const {
    return s.duration == duration && s.looping == looping && s.playOnAwake == playOnAwake &&
           s.startDelay == startDelay && s.rateOverTime == rateOverTime && s.bursts == bursts &&
           s.startLifetime == startLifetime && s.startSpeed == startSpeed && s.startSize == startSize &&
           s.startColor == startColor && s.colorOverLifetime == colorOverLifetime &&
           s.sizeOverLifetime == sizeOverLifetime && s.gravityModifier == gravityModifier &&
           s.shape == shape && s.coneAngle == coneAngle && s.radius == radius &&
           s.maxParticles == maxParticles && s.worldSpace == worldSpace;
}

// applied_ keeps the raw field values, while the simulation sanitises its own copy. Comparing
// against the sanitised copy instead would report a change at every play whenever a field had been
// clamped.
void ParticleSystem::ApplySettings() {
    applied_ = Settings();
    simulation_.SetSettings(applied_, gameObject().Path());
}

void ParticleSystem::PlaySelf() {
    // Fields changed since the last play take effect now (an effect shown again as it was keeps
    // what it has).
    if (!simulation_.IsPlaying() && !SettingsAre(applied_)) {
        // Done only when idle because SetSettings clears the live particles. If rateOverTime goes
        // from 10 to 20 during a run, 10 stays in force until a play after emission has ended and
        // the last particle is gone.
        ApplySettings();
    }
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Play();
}

void ParticleSystem::Play() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        effect->PlaySelf();
    }
}

void ParticleSystem::Stop() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        // Live particles finish their lives: IsPlaying holds while any remain, so Tick keeps
        // updating them.
        effect->simulation_.Stop();
    }
}

void ParticleSystem::Clear() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        // Emission is not ended here, so an effect that is still emitting fills up again.
        effect->simulation_.Clear();
    }
}

// Works on a stopped effect too, and the new particles make IsPlaying true, so Tick then ages
// them. Pending field edits are not applied here.
void ParticleSystem::Emit(int count) {
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Emit(count);
}

void ParticleSystem::Tick(float dt) {
    if (!simulation_.IsPlaying()) {
        return;
    }
    // The pose goes in before Update, which emits and places particles by it; the other order
    // would lag a moving object by one frame.
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Update(dt);
}

} // namespace rs
