/*
 * Generates simple shapes as triangle meshes and recomputes or checks the data derived from their
 * vertices. The generators append faces through AddTriangle and AddQuad, which work out normal and
 * winding from an outward direction, so callers need not care which way round they list the
 * corners. Sphere, Capsule, Cylinder and Cone only describe a profile and leave the faces to
 * Lathe. Bounds are not updated as faces are added, so a generator calls RecalculateBounds once at
 * the end.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>

namespace rs {

void MeshData::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    bounds = {};
}

void MeshData::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from the first point, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Vec3 lo = positions.front();
    Vec3 hi = lo;
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// The cross product's length is twice the triangle's area, so summing it unnormalized gives large
// triangles more weight. Normalizing has to wait until the sums are complete.
void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), Vec3{0.0f});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        // Triangles with an index out of range are skipped, so this can run on data that IsValid
        // has not checked yet.
        if (ia >= positions.size() || ib >= positions.size() || ic >= positions.size()) {
            continue;
        }
        const Vec3 n = glm::cross(positions[ib] - positions[ia], positions[ic] - positions[ia]);
        normals[ia] += n;
        normals[ib] += n;
        normals[ic] += n;
    }
    for (Vec3& n : normals) {
        n = math::Normalized(n);
    }
}

// Stops at the first problem found. An empty mesh passes; an index into an empty position list
// does not.
bool MeshData::IsValid(std::string* error) const {
    auto fail = [&](const std::string& message) {
        if (error != nullptr) {
            *error = message;
        }
        return false;
    };
    if (!normals.empty() && normals.size() != positions.size()) {
        return fail("normals: " + std::to_string(normals.size()) + " for " +
                    std::to_string(positions.size()) + " positions");
    }
    if (!uvs.empty() && uvs.size() != positions.size()) {
        return fail("uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(positions.size()) +
                    " positions");
    }
    if (!colors.empty() && colors.size() != positions.size()) {
        return fail("colors: " + std::to_string(colors.size()) + " for " + std::to_string(positions.size()) +
                    " positions");
    }
    if (indices.size() % 3 != 0) {
        return fail("indices: count " + std::to_string(indices.size()) + " is not a multiple of 3");
    }
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= positions.size()) {
            return fail("indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
                        " is out of range");
        }
    }
    return true;
}

// Expects normals and uvs to be as long as positions beforehand, since it adds three entries to
// each of them. Colours are not extended, so a mesh that has them needs three more from the
// caller.
void MeshData::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward, const Vec2& uvA,
                           const Vec2& uvB, const Vec2& uvC) {
    Vec3 n = glm::cross(b - a, c - a);
    // A negative dot product means the corners as given face away from `outward`. The normal is
    // negated here and the index order swapped below; both must change together or lighting and
    // front face would disagree.
    const bool flip = glm::dot(n, outward) < 0.0f;
    n = math::Normalized(flip ? -n : n);
    // Taken before the insert, so it is the index of the new corner a. With 4 vertices present the
    // triangle is 4, 5, 6, or 4, 6, 5 when flipped.
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    normals.insert(normals.end(), {n, n, n});
    uvs.insert(uvs.end(), {uvA, uvB, uvC});
    if (flip) {
        indices.insert(indices.end(), {base, base + 2, base + 1});
    } else {
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
}

// Works as AddTriangle does, with four vertices shared by two triangles that meet along the
// diagonal a-c. The corners must follow the edge: swapping two neighbours would make the quad
// cross itself.
void MeshData::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward,
                       const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD) {
    // The diagonals' cross product is robust for thin quads.
    Vec3 n = glm::cross(c - a, d - b);
    const bool flip = glm::dot(n, outward) < 0.0f;
    n = math::Normalized(flip ? -n : n);
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), {n, n, n, n});
    uvs.insert(uvs.end(), {uvA, uvB, uvC, uvD});
    if (flip) {
        // Both triangles are reversed, (0, 1, 2) to (0, 2, 1) and (0, 2, 3) to (0, 3, 2), so they
        // keep facing the same way.
        indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

MeshData MeshData::Box(const Vec3& size) {
    MeshData mesh;
    // abs keeps a negative size from turning the box inside out against the fixed face normals
    // below.
    const Vec3 h = glm::abs(size) * 0.5f;
    // Each face: its normal and two tangent axes spanning it.
    const Vec3 axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& face : axes) {
        // Multiplying an axis by h picks the half size along it. For size (2, 4, 6), h is (1, 2,
        // 3) and the first face has n = (1, 0, 0), u = (0, 0, 3), v = (0, 2, 0), so its corners
        // lie at x = 1, y = ±2, z = ±3.
        const Vec3 n = face[0] * h;
        const Vec3 u = face[1] * h;
        const Vec3 v = face[2] * h;
        mesh.AddQuad(n - u - v, n - u + v, n + u + v, n + u - v, face[0], {0, 0}, {0, 1}, {1, 1}, {1, 0});
    }
    mesh.RecalculateBounds();
    return mesh;
}

// Joins neighbouring profile points into a band of `segments` faces around the axis. The profile
// has to run from bottom to top along the outside, because the outward direction is derived from
// its order. Texture u follows the angle and v the distance travelled along the profile.
MeshData MeshData::Lathe(const std::vector<Vec2>& profile, int segments) {
    MeshData mesh;
    segments = std::max(segments, 3);
    const float totalLength = [&] {
        float length = 0.0f;
        for (size_t i = 1; i < profile.size(); ++i) {
            length += glm::length(profile[i] - profile[i - 1]);
        }
        // The lower limit keeps the divisions below from being 0 / 0 when the profile has no
        // length.
        return std::max(length, 1e-6f);
    }();
    float travelled = 0.0f;
    for (size_t i = 1; i < profile.size(); ++i) {
        const Vec2 p0 = profile[i - 1];
        const Vec2 p1 = profile[i];
        const Vec2 d = p1 - p0;
        const float v0 = travelled / totalLength;
        travelled += glm::length(d);
        const float v1 = travelled / totalLength;
        // A repeated point has no direction to take a normal from. Capsule produces one when its
        // straight part has zero length.
        if (glm::length(d) < 1e-7f) {
            continue;
        }
        // Going up, d = (0, 1) gives (1, 0), away from the axis; a bottom disc with d = (1, 0)
        // gives (0, -1), down.
        const Vec2 profileNormal{d.y, -d.x}; // outward for a profile going up the outside
        for (int s = 0; s < segments; ++s) {
            const float u0 = static_cast<float>(s) / static_cast<float>(segments);
            const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            const float t0 = u0 * 2.0f * math::kPi;
            const float t1 = u1 * 2.0f * math::kPi;
            // The face is flat, so the outward direction is taken at its middle angle.
            const float tm = (t0 + t1) * 0.5f;
            auto at = [](const Vec2& p, float t) { return Vec3{p.x * std::cos(t), p.y, p.x * std::sin(t)}; };
            const Vec3 outward{profileNormal.x * std::cos(tm), profileNormal.y,
                               profileNormal.x * std::sin(tm)};
            const Vec3 a = at(p0, t0), b = at(p0, t1), c = at(p1, t1), e = at(p1, t0);
            // On the axis both corners of that end fall on one point, so a triangle replaces the
            // quad. Its tip takes the u halfway between the two edges.
            if (p0.x < 1e-7f) {
                mesh.AddTriangle(a, c, e, outward, {(u0 + u1) * 0.5f, v0}, {u1, v1}, {u0, v1});
            } else if (p1.x < 1e-7f) {
                mesh.AddTriangle(a, b, e, outward, {u0, v0}, {u1, v0}, {(u0 + u1) * 0.5f, v1});
            } else {
                mesh.AddQuad(a, b, c, e, outward, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
            }
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

// The profile is a half circle from the south pole (-90°) to the north pole (+90°) in `rings`
// steps; 8 rings step by 22.5°. Fewer than 2 rings would leave no point off the axis.
MeshData MeshData::Sphere(float radius, int segments, int rings) {
    rings = std::max(rings, 2);
    const float r = std::fabs(radius);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float a = -0.5f * math::kPi + math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The poles get radius 0 outright, because the cosine of a rounded ±90° is not exactly
        // zero and Lathe decides by the radius whether to close the tip.
        profile.push_back(i == 0 || i == rings ? Vec2{0.0f, r * std::sin(a)}
                                               : Vec2{r * std::cos(a), r * std::sin(a)});
    }
    return Lathe(profile, segments);
}

MeshData MeshData::Capsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    const float r = std::fabs(radius);
    // With radius 0.5 and height 2 this is 0.5, and the caps reach y = ±1. A height of 0.6 would
    // give -0.2, so it becomes 0 and the shape is a sphere of height 1.
    const float half = std::max(std::fabs(height) * 0.5f - r, 0.0f); // half of the straight part
    std::vector<Vec2> profile;
    for (int i = 0; i <= capRings; ++i) {
        const float a =
            -0.5f * math::kPi + 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({i == 0 ? 0.0f : r * std::cos(a), -half + r * std::sin(a)});
    }
    // The upper cap begins with its own equator point; the step from the lower cap's last point to
    // this one forms the straight side.
    for (int i = 0; i <= capRings; ++i) {
        const float a = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({i == capRings ? 0.0f : r * std::cos(a), half + r * std::sin(a)});
    }
    return Lathe(profile, segments);
}

MeshData MeshData::Cylinder(float radius, float height, int segments) {
    const float r = std::fabs(radius);
    const float h = std::fabs(height) * 0.5f;
    // Bottom disc, side and top disc. With radius 0.5 and height 2 the profile is 3 long, so v is
    // 0, 1/6, 5/6 and 1 at its points.
    return Lathe({{0.0f, -h}, {r, -h}, {r, h}, {0.0f, h}}, segments);
}

MeshData MeshData::Cone(float radius, float height, int segments) {
    const float r = std::fabs(radius);
    const float h = std::fabs(height) * 0.5f;
    // The last profile point lies on the axis, so Lathe closes the side with triangles at the
    // apex.
    return Lathe({{0.0f, -h}, {r, -h}, {0.0f, h}}, segments);
}

MeshData MeshData::Plane(float width, float depth, int subdivisions) {
    MeshData mesh;
    // A grid of n × n quads has 4n² vertices of its own, so the cap of 256 means at most 262144.
    const int n = std::clamp(subdivisions, 1, 256);
    const float w = std::fabs(width), d = std::fabs(depth);
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            const float u0 = static_cast<float>(ix) / static_cast<float>(n);
            const float u1 = static_cast<float>(ix + 1) / static_cast<float>(n);
            const float v0 = static_cast<float>(iz) / static_cast<float>(n);
            const float v1 = static_cast<float>(iz + 1) / static_cast<float>(n);
            // Maps 0..1 to a plane centred on the origin: with w = 10, u = 0 gives x = -5 and u =
            // 1 gives x = 5.
            auto at = [&](float u, float v) { return Vec3{(u - 0.5f) * w, 0.0f, (v - 0.5f) * d}; };
            mesh.AddQuad(at(u0, v0), at(u0, v1), at(u1, v1), at(u1, v0), math::kUp, {u0, v0}, {u0, v1},
                         {u1, v1}, {u1, v0});
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

MeshData MeshData::Ring(float innerRadius, float outerRadius, int segments) {
    MeshData mesh;
    segments = std::max(segments, 3);
    // Sorting the radii lets the arguments come in either order and with either sign.
    const float ri = std::min(std::fabs(innerRadius), std::fabs(outerRadius));
    const float ro = std::max(std::fabs(innerRadius), std::fabs(outerRadius));
    for (int s = 0; s < segments; ++s) {
        const float t0 = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const float t1 = 2.0f * math::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        auto at = [](float r, float t) { return Vec3{r * std::cos(t), 0.0f, r * std::sin(t)}; };
        // Projects the texture flat from above, its centre at the ring's centre. With radii 0.4
        // and 0.5 the inner edge at angle 0 has u = 0.9 and the outer edge u = 1.
        auto uv = [&](float r, float t) {
            return Vec2{0.5f + 0.5f * r / ro * std::cos(t), 0.5f + 0.5f * r / ro * std::sin(t)};
        };
        // Without a hole the inner edge shrinks to the centre point, so the ring becomes a disc of
        // triangles.
        if (ri < 1e-7f) {
            mesh.AddTriangle(Vec3{0.0f}, at(ro, t0), at(ro, t1), math::kUp, {0.5f, 0.5f}, uv(ro, t0),
                             uv(ro, t1));
        } else {
            mesh.AddQuad(at(ri, t0), at(ro, t0), at(ro, t1), at(ri, t1), math::kUp, uv(ri, t0), uv(ro, t0),
                         uv(ro, t1), uv(ri, t1));
        }
    }
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace rs
