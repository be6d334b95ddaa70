#pragma once

#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs {

// assets/project.json: the 32 named layers with their collision matrix, the tags, gravity and the
// navigation agent values, the interface's click sound. Sections that other modules read are kept as raw JSON
// in `raw`.
struct ProjectSettings {
    std::array<std::string, 32> layers{};
    // Bit j of collisionMatrix[i]: layers i and j collide (symmetric).
    std::array<uint32_t, 32> collisionMatrix{};
    std::vector<std::string> tags;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    // "ui": {"clickSound": "sounds/click.wav"}: what every button press plays ("" for nothing).
    std::string clickSound;
    nlohmann::json raw;

    ProjectSettings();
    // Layer index by name; -1 when unknown.
    int LayerIndex(const std::string& name) const;
    int LayerMask(std::initializer_list<const char*> names) const;
    bool HasTag(const std::string& tag) const;
    bool LayersCollide(int a, int b) const { return (collisionMatrix[static_cast<size_t>(a)] >> b) & 1u; }

    // Reads assets/project.json; returns false and fills `errors` (file and field named) on bad data.
    bool Load(const std::string& relativePath, std::vector<std::string>& errors);
};

} // namespace rs
