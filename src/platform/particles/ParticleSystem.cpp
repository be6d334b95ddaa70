/*
 * Connects a particle simulation to the component life cycle. Awake seeds and configures it,
 * OnEnable registers the component with ParticleEffectSystem, and that system's Tick calls then
 * move the emitter and advance the simulation until OnDisable unregisters and clears it. The
 * public fields are only a source of settings: they are copied into the simulation in Awake and
 * when an idle effect is played, so an edit during play waits for the next start from idle.
 */
#include "platform/particles/ParticleSystem.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/particles/ParticleEffectSystem.h"

namespace rs {

// The names match those in ParticleEffectSettings. A new setting has to be added here and in
// Settings as well.
void ParticleSystem::Register(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shape", &ParticleSystem::shape)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("radius", &ParticleSystem::radius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::Stop)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

// A field left out of this copy would leave the simulation on the default from
// ParticleEffectSettings, whatever the component holds.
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

void ParticleSystem::Awake() {
    // Equal settings and equal seeds draw the same values, so each component asks for a new seed.
    simulation_.SetSeed(Random::NewSeed());
    // Needed even when nothing plays at once: Emit uses the simulation's settings without
    // refreshing them.
    simulation_.SetSettings(Settings(), gameObject().Path());
}

void ParticleSystem::OnEnable() {
    if (Engine* engine = Engine::Current()) {
        if (auto* system = engine->GetSystem<ParticleEffectSystem>()) {
            system->Add(*this);
        }
    }
    // Checked on each enabling, not just the first. PlaySelf starts this effect alone; effects on
    // child objects decide by their own playOnAwake.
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
    // Clearing leaves the simulation idle, so the next PlaySelf reads the fields afresh.
    simulation_.Stop(true);
}

void ParticleSystem::PlaySelf() {
    // SetSettings clears the particles, so it is skipped while the effect emits or particles still
    // live. Playing again after Stop, before the last particle dies, therefore keeps the old
    // settings.
    if (!simulation_.IsPlaying()) {
        simulation_.SetSettings(Settings(), gameObject().Path());
    }
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Play();
}

void ParticleSystem::Play() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        effect->PlaySelf();
    }
}

// Ends emission only; live particles finish because Tick goes on until none is left.
void ParticleSystem::Stop() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        effect->simulation_.Stop();
    }
}

void ParticleSystem::Clear() {
    for (ParticleSystem* effect : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        effect->simulation_.Clear();
    }
}

// Acts on this component alone, unlike Play, Stop and Clear. The pose is refreshed first because
// the last Tick may have been skipped or come before a move.
void ParticleSystem::Emit(int count) {
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Emit(count);
}

void ParticleSystem::Tick(float dt) {
    // An idle effect has no particles and an empty instance list, so skipping the update leaves
    // nothing stale for the renderer.
    if (!simulation_.IsPlaying()) {
        return;
    }
    // The pose comes before Update, which uses it both to place new particles and to build the
    // instances.
    simulation_.SetEmitterPose(transform().position(), transform().rotation());
    simulation_.Update(dt);
}

} // namespace rs
