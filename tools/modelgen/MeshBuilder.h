#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace modelgen {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// A colour for each height of a shape: `bottom` below, `top` above, blended linearly between.
struct Gradient {
    Vec4 bottom{1.0f};
    Vec4 top{1.0f};
    static Gradient Solid(const Vec4& c) { return {c, c}; }
};

// Builds low-poly, flat-shaded meshes with vertex colours, in the game's left-handed frame (y up,
// +z forward, +x right; front faces wind clockwise seen from outside). Every face has its own
// vertices and its face normal, and its colour is taken from a gradient over the shape's height.
// Shapes are placed by the transform that is current when they are added.
class MeshBuilder {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colors;
    std::vector<uint32_t> indices;

    // Placement of the shapes added next (position, Euler degrees applied z, x, y, scale).
    void Place(const Vec3& position, const Vec3& eulerDegrees = Vec3{0.0f}, const Vec3& scale = Vec3{1.0f});

    // A box from `min` to `max`.
    void Box(const Vec3& min, const Vec3& max, const Gradient& color);
    // A box whose top face is `topScale` times its bottom face (x and z), centred on the y axis.
    void TaperedBox(const Vec3& size, float topScale, float y0, const Gradient& color);
    // A prism about the y axis from y0 to y1 with `segments` sides; radii at the bottom and the top
    // (a top radius of 0 makes a cone). Caps are drawn where a radius is above 0.
    void Cylinder(float bottomRadius, float topRadius, float y0, float y1, int segments,
                  const Gradient& color);
    // A faceted sphere (latitude-longitude) centred on `centre`.
    void Sphere(const Vec3& centre, const Vec3& radii, int segments, int rings, const Gradient& color);
    // A cylinder along +z (a barrel) from z0 to z1 centred on (x, y).
    void Barrel(float x, float y, float radius, float z0, float z1, int segments, const Gradient& color);

private:
    void Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Gradient& color, float y0, float y1);
    void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
              const Gradient& color, float y0, float y1);
    Mat4 placement_{1.0f};
};

} // namespace modelgen
