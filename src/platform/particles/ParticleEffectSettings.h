#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// A value picked uniformly in [min, max] for each particle; min == max is a constant.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    bool operator==(const ParticleRange&) const = default;
};

// A colour picked for each particle on the straight line between a and b (a == b: constant).
struct ParticleColorRange {
    Vec4 a{1.0f};
    Vec4 b{1.0f};
    bool operator==(const ParticleColorRange&) const = default;
};

struct ParticleBurst {
    float time = 0.0f; // seconds into each cycle of the effect
    int count = 0;
    bool operator==(const ParticleBurst&) const = default;
};

struct ParticleColorKey {
    float time = 0.0f; // fraction of the particle's life, 0 … 1
    Vec4 color{1.0f};
    bool operator==(const ParticleColorKey&) const = default;
};

struct ParticleSizeKey {
    float time = 0.0f; // fraction of the particle's life, 0 … 1
    float size = 1.0f; // multiplier of the start size
    bool operator==(const ParticleSizeKey&) const = default;
};

enum class ParticleShape : uint8_t { Cone, Sphere };

std::string_view ToString(ParticleShape shape);
std::optional<ParticleShape> ParseParticleShape(std::string_view name); // "cone", "sphere"

// Everything that describes a particle effect; the simulation reads it, components expose it.
//
// Emission runs for `duration` seconds after `startDelay`, then starts over when `looping`, else
// ends. A cone emits from a disc of `radius` around the emitter's +z axis, each particle heading away
// from the axis by up to `coneAngle` degrees (more the farther out it starts); a sphere emits from
// inside the ball of `radius`, each particle heading outward. Gravity is the world's (0, -9.81, 0)
// times `gravityModifier`. Colours multiply start colour by the gradient over lifetime; sizes
// multiply start size by the size curve; both gradients are sorted by time and may be empty (1).
struct ParticleEffectSettings {
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float rateOverTime = 10.0f; // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleRange startLifetime{5.0f, 5.0f};
    ParticleRange startSpeed{5.0f, 5.0f};
    ParticleRange startSize{1.0f, 1.0f};
    ParticleColorRange startColor;
    std::vector<ParticleColorKey> colorOverLifetime;
    std::vector<ParticleSizeKey> sizeOverLifetime;
    float gravityModifier = 0.0f;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25.0f; // degrees
    float radius = 1.0f;
    int maxParticles = 1000;
    bool worldSpace = false; // particles stay where they were emitted when the emitter moves

    Vec4 ColorAt(float lifeFraction) const;
    float SizeAt(float lifeFraction) const;

    // Values out of range are clamped into range, with a warning naming `source`.
    void Sanitize(const std::string& source);

    // JSON of the same field names ("startLifetime": 2 or [1, 3]; colours [r, g, b, a] or a pair of
    // them; "bursts": [{"time": 0, "count": 30}]; "colorOverLifetime": [{"time": 0, "color": [...]}];
    // "sizeOverLifetime": [{"time": 0, "size": 1}]; "shape": "cone" | "sphere"). Absent fields keep
    // their defaults. Bad data logs an error naming `source` and the field, and returns nothing.
    static std::optional<ParticleEffectSettings> FromJson(const nlohmann::json& data,
                                                          const std::string& source);
};

} // namespace rs
