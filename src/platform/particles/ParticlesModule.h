#pragma once

namespace rs {

class Engine;

// Registers the ParticleSystem component type.
void RegisterParticleTypes();
// Adds the particle system (Order 40: after the animators, before audio).
void InstallParticles(Engine& engine);

} // namespace rs
