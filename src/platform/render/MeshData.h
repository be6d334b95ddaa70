#pragma once

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// A mesh on the CPU: parallel vertex arrays (uvs, normals and colours as long as positions, or empty), a
// triangle list, and the box around the positions. Front faces wind clockwise as seen from outside
// (left-handed world), so for a triangle (a, b, c) cross(b - a, c - a) points out of the front.
//
// The generators build low-poly, flat-shaded shapes centred on the origin: every face has its own
// vertices and the face normal. Code may rewrite `positions` in place (a wobbling copy, say), call
// RecalculateNormals and RecalculateBounds, and hand the result to the renderer's UpdateMesh.
class MeshData {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> colors; // vertex colours (multiply the material's colour); empty for white
    std::vector<uint32_t> indices;
    Bounds bounds;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    void Clear();

    void RecalculateBounds();
    // Area-weighted average of the triangle normals at each vertex; for the generators' unshared
    // vertices that is the face normal again.
    void RecalculateNormals();
    // Array sizes agree, the index count is a multiple of 3 and every index is in range. On failure
    // `error` (if given) says what is wrong.
    bool IsValid(std::string* error = nullptr) const;

    // Sizes are full sizes (not half sizes). Segment counts are clamped to sane minimums.
    static MeshData Box(const Vec3& size = Vec3{1.0f});
    static MeshData Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Height is the total height along y including both caps (at least 2 × radius).
    static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3);
    static MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    // Base disc at y = -height / 2, apex at +height / 2.
    static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // In the xz plane, facing +y.
    static MeshData Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
    // A flat annulus in the xz plane facing +y.
    static MeshData Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 24);

    // Appends a triangle with its own vertices, wound so that its front faces `outward`.
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward, const Vec2& uvA = {},
                     const Vec2& uvB = {}, const Vec2& uvC = {});
    // Appends a planar quad (corners in order around its edge), its front facing `outward`.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                 const Vec2& uvA = {}, const Vec2& uvB = {}, const Vec2& uvC = {}, const Vec2& uvD = {});

private:
    // Revolves a profile of (radius, y) points about the y axis.
    static MeshData Lathe(const std::vector<Vec2>& profile, int segments);
};

} // namespace rs
