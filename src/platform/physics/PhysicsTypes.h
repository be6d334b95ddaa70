#pragma once

// Plain data exchanged with PhysicsWorld. Nothing here refers to Bullet.

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

enum class MotionType { Static, Dynamic, Kinematic };

// How AddForce interprets its vector (per fixed step of the world):
// Force: newtons, for this step; Acceleration: m/s², mass ignored, for this step;
// Impulse: N·s, immediate change of momentum; VelocityChange: m/s, immediate, mass ignored.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum class ShapeType { Box, Sphere, Capsule, Mesh };

// Bullet keeps a single friction coefficient per object, multiplies the two sides' values and
// multiplies the two restitutions: dynamicFriction becomes the friction, staticFriction is stored
// but has no effect, bounciness becomes the restitution.
struct PhysicsMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
};

// A collision shape in the object's local frame. `center` offsets the shape from the object's
// position (in the object's rotated frame). Box: full `size`. Sphere: `radius`. Capsule: `radius`
// and TOTAL `height` along local y (caps included; a height below 2·radius is raised to it).
// Mesh: triangles `indices` (three per triangle) into `vertices`; static or kinematic only.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;

    static ShapeDesc Box(const Vec3& size, const Vec3& center = Vec3{0.0f});
    static ShapeDesc Sphere(float radius, const Vec3& center = Vec3{0.0f});
    static ShapeDesc Capsule(float radius, float height, const Vec3& center = Vec3{0.0f});
    static ShapeDesc Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices,
                          const Vec3& center = Vec3{0.0f});
};

struct FreezeRotation {
    bool x = false;
    bool y = false;
    bool z = false;
};

// Everything needed to create an object. `userId` must be non-zero and unique in the world.
struct BodyDesc {
    uint32_t userId = 0;
    ShapeDesc shape;
    MotionType motion = MotionType::Static;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    bool useGravity = true;
    FreezeRotation freezeRotation;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0; // 0..31
    PhysicsMaterial material;
    // For fast triggers: also report what the object's centre passed through during a step.
    bool continuousTrigger = false;
    // Objects sharing a non-zero group never touch each other (the colliders of one rigid body).
    uint32_t group = 0;
};

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
    Vec3 ClosestPoint(const Vec3& point) const;
};

struct RayHit {
    uint32_t userId = 0;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

inline constexpr uint32_t kAllLayers = 0xffffffffu;

} // namespace rs
