/*
 * Generates the vertex and index arrays of simple solids. Each shape computes its corners in its
 * own space and hands them, with a rough outward direction and its height range, to Quad or
 * Triangle. Triangle alone applies the current placement, settles the winding and appends to the
 * arrays, so shapes pile up into one mesh.
 */
#include "MeshBuilder.h"

#include <cmath>

namespace modelgen {
namespace {

constexpr float kPi = 3.14159265358979f;

Vec4 ColorAt(const Gradient& g, float y, float y0, float y1) {
    // A height of 0.5 in a range from 0 to 2 gives t = 0.25, a quarter of the way to top. A range
    // without height would divide by zero, so it takes bottom.
    const float t = y1 > y0 ? glm::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
    return glm::mix(g.bottom, g.top, t);
}

} // namespace

void MeshBuilder::Place(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
    // The game's Euler order: z, then x, then y.
    const Vec3 r = glm::radians(eulerDegrees);
    const Quat q = glm::angleAxis(r.y, Vec3{0, 1, 0}) * glm::angleAxis(r.x, Vec3{1, 0, 0}) *
                   glm::angleAxis(r.z, Vec3{0, 0, 1});
    // Scales first, then rotates, then moves. This replaces the previous placement and does not
    // build on it.
    placement_ = glm::translate(Mat4{1.0f}, position) * glm::mat4_cast(q) * glm::scale(Mat4{1.0f}, scale);
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outward, const Gradient& color, float y0,
                           float y1) {
    // Colours follow the shape's own height, before placement.
    const Vec4 ca = ColorAt(color, a.y, y0, y1), cb = ColorAt(color, b.y, y0, y1),
               cc = ColorAt(color, c.y, y0, y1);
    // The inverse transpose keeps directions perpendicular to their faces under uneven scaling. No
    // scale component may be 0, as the matrix must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement_)));
    a = Vec3{placement_ * Vec4{a, 1.0f}};
    b = Vec3{placement_ * Vec4{b, 1.0f}};
    c = Vec3{placement_ * Vec4{c, 1.0f}};
    const Vec3 out = normalMatrix * outward;
    Vec3 n = glm::cross(b - a, c - a);
    // A triangle without area has no normal, and normalizing would divide by zero. This drops, for
    // example, the collapsed top of a TaperedBox with topScale 0.
    if (glm::dot(n, n) < 1e-14f) {
        return;
    }
    // Only the sign against outward counts, so callers may list corners in either direction and
    // give an outward of any length. A mirroring placement is corrected here too.
    const bool flip = glm::dot(n, out) < 0.0f;
    n = glm::normalize(flip ? -n : n);
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    colors.insert(colors.end(), {ca, cb, cc});
    // cross(b - a, c - a) pointing out of the front means a clockwise front in a left-handed frame.
    if (flip) {
        indices.insert(indices.end(), {base, base + 2, base + 1});
    } else {
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
}

// Corners must follow the outline, as the split runs along the diagonal from a to c.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                       const Gradient& color, float y0, float y1) {
    Triangle(a, b, c, outward, color, y0, y1);
    Triangle(a, c, d, outward, color, y0, y1);
}

void MeshBuilder::Box(const Vec3& mn, const Vec3& mx, const Gradient& color) {
    // Corners 0 to 3 go round the bottom, and corner i + 4 lies above corner i. Each component of
    // mn must be the smaller one, or the fixed outward directions below would point inwards.
    const Vec3 p[8] = {{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mx.x, mn.y, mx.z}, {mn.x, mn.y, mx.z},
                       {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z}, {mx.x, mx.y, mx.z}, {mn.x, mx.y, mx.z}};
    const float y0 = mn.y, y1 = mx.y;
    Quad(p[0], p[1], p[2], p[3], {0, -1, 0}, color, y0, y1);
    Quad(p[4], p[5], p[6], p[7], {0, 1, 0}, color, y0, y1);
    Quad(p[0], p[1], p[5], p[4], {0, 0, -1}, color, y0, y1);
    Quad(p[3], p[2], p[6], p[7], {0, 0, 1}, color, y0, y1);
    Quad(p[0], p[3], p[7], p[4], {-1, 0, 0}, color, y0, y1);
    Quad(p[1], p[2], p[6], p[5], {1, 0, 0}, color, y0, y1);
}

void MeshBuilder::TaperedBox(const Vec3& size, float topScale, float y0, const Gradient& color) {
    const float hx = size.x / 2, hz = size.z / 2, tx = hx * topScale, tz = hz * topScale, y1 = y0 + size.y;
    const Vec3 b[4] = {{-hx, y0, -hz}, {hx, y0, -hz}, {hx, y0, hz}, {-hx, y0, hz}};
    const Vec3 t[4] = {{-tx, y1, -tz}, {tx, y1, -tz}, {tx, y1, tz}, {-tx, y1, tz}};
    const Vec3 centre{0.0f, (y0 + y1) / 2, 0.0f};
    Quad(b[0], b[1], b[2], b[3], {0, -1, 0}, color, y0, y1);
    Quad(t[0], t[1], t[2], t[3], {0, 1, 0}, color, y0, y1);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const Vec3 mid = (b[i] + b[j] + t[i] + t[j]) / 4.0f;
        Quad(b[i], b[j], t[j], t[i], mid - centre, color, y0, y1);
    }
}

void MeshBuilder::Cylinder(float r0, float r1, float y0, float y1, int segments, const Gradient& color) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const Vec3 b0 = d0 * r0 + Vec3{0, y0, 0}, b1 = d1 * r0 + Vec3{0, y0, 0};
        const Vec3 t0 = d0 * r1 + Vec3{0, y1, 0}, t1 = d1 * r1 + Vec3{0, y1, 0};
        // Points at the middle of the side. It needs at least 3 segments: with 2 the directions
        // cancel out.
        const Vec3 outward = d0 + d1;
        // With r0 = 0 the bottom corners coincide, and Triangle drops the empty half of this quad.
        if (r1 > 0.0f) {
            Quad(b0, b1, t1, t0, outward, color, y0, y1);
            Triangle(Vec3{0, y1, 0}, t0, t1, {0, 1, 0}, color, y0, y1);
        } else {
            Triangle(b0, b1, Vec3{0, y1, 0}, outward, color, y0, y1);
        }
        if (r0 > 0.0f) {
            Triangle(Vec3{0, y0, 0}, b0, b1, {0, -1, 0}, color, y0, y1);
        }
    }
}

void MeshBuilder::Sphere(const Vec3& centre, const Vec3& radii, int segments, int rings,
                         const Gradient& color) {
    auto point = [&](int ring, int seg) {
        // Latitude runs from -90 degrees at ring 0 to 90 at the last; with 4 rings, ring 1 lies at
        // -45.
        const float lat = kPi * ring / rings - kPi / 2, lon = 2 * kPi * seg / segments;
        return centre +
               radii * Vec3{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
    };
    const float y0 = centre.y - radii.y, y1 = centre.y + radii.y;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            const Vec3 outward = (a + b + c + d) / 4.0f - centre;
            // At the bottom pole a and b coincide, at the top pole c and d, so one triangle is
            // enough there. At least 2 rings are needed, since a single one would use only the
            // bottom case and draw nothing.
            if (r == 0) {
                Triangle(a, c, d, outward, color, y0, y1);
            } else if (r == rings - 1) {
                Triangle(a, b, c, outward, color, y0, y1);
            } else {
                Quad(a, b, c, d, outward, color, y0, y1);
            }
        }
    }
}

void MeshBuilder::Barrel(float x, float y, float radius, float z0, float z1, int segments,
                         const Gradient& color) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        const Vec3 d0{std::cos(a0), std::sin(a0), 0}, d1{std::cos(a1), std::sin(a1), 0};
        const Vec3 c{x, y, 0};
        const Vec3 b0 = c + d0 * radius + Vec3{0, 0, z0}, b1 = c + d1 * radius + Vec3{0, 0, z0};
        const Vec3 t0 = c + d0 * radius + Vec3{0, 0, z1}, t1 = c + d1 * radius + Vec3{0, 0, z1};
        // The gradient runs over the barrel's height in y, not along its length.
        const float cy0 = y - radius, cy1 = y + radius;
        Quad(b0, b1, t1, t0, d0 + d1, color, cy0, cy1);
        Triangle(c + Vec3{0, 0, z1}, t0, t1, {0, 0, 1}, color, cy0, cy1);
        Triangle(c + Vec3{0, 0, z0}, b0, b1, {0, 0, -1}, color, cy0, cy1);
    }
}

} // namespace modelgen
