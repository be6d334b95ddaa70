/*
 * Factories fill one ShapeDesc for a box, sphere, capsule or triangle mesh, leaving the fields
 * that kind does not use at their defaults; nothing is validated here.
 */
#include "platform/physics/PhysicsTypes.h"

#include <glm/common.hpp>
#include <utility>

namespace rs {

ShapeDesc ShapeDesc::Box(const Vec3& size, const Vec3& center) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.size = size;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Sphere(float radius, const Vec3& center) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height, const Vec3& center) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices, const Vec3& center) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    // Both arrays are taken by value and moved on, so a caller passing temporaries pays for no
    // copy.
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    d.center = center;
    return d;
}

Vec3 Aabb::ClosestPoint(const Vec3& point) const {
    // Each axis is clamped on its own, so a point inside the box comes back unchanged.
    return glm::clamp(point, min, max);
}

} // namespace rs
