#pragma once

#include <string>

namespace rs {

// Movement settings of one crowd agent. Speeds in m/s, acceleration in m/s², angles in degrees.
struct NavAgentParams {
    float speed = 3.5f;
    float angularSpeed = 120.0f; // kept for the engine, which turns the object; the crowd ignores it
    float acceleration = 8.0f;   // shared by speeding up, braking and turning
    float stoppingDistance = 0.0f;
    float radius = 0.4f;
    float height = 2.0f;

    // "" when usable, else a message naming the first bad field.
    std::string Validate() const;
};

} // namespace rs
