/*
 * Checks the generated meshes by geometry instead of by stored vertex lists. A table of shapes
 * gives a maker, the expected half sizes and volume limits, and the same table drives both the
 * test of fresh meshes and the test that recalculates their normals. Further tests damage a valid
 * box to see which problem IsValid reports, and compare a unit mesh under a scale with the mesh
 * built at full size. The winding rule throughout is that cross(b - a, c - a) points the way the
 * normal does.
 */
#include "platform/render/MeshData.h"

#include "platform/render/MeshSource.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

struct ShapeCase {
    const char* name;
    std::function<MeshData()> make;
    // Half sizes, measured from a centre at the origin: a box of size 1, 2, 3 has extents 0.5, 1,
    // 1.5.
    Vec3 extents;
    bool closed;
    float minVolume; // for closed shapes: the enclosed volume lies in [minVolume, maxVolume]
    float maxVolume;
};

// Sums the signed tetrahedra between the origin and each triangle. Where a triangle faces away
// from the origin its part is positive, otherwise negative, so the parts outside the shape cancel.
// The sum is a volume only if the surface is closed, and a mesh wound inwards gives a negative
// result. The index count must be a multiple of 3, which the caller establishes through IsValid.
float SignedVolume(const MeshData& m) {
    float volume = 0.0f;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3& a = m.positions[m.indices[i]];
        const Vec3& b = m.positions[m.indices[i + 1]];
        const Vec3& c = m.positions[m.indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

// The upper volume limit is that of the ideal round shape, since flat facets with their corners on
// the surface cut some of it away; the factor in the lower limit allows for that loss. For the
// cylinder the ideal is pi * 0.25 * 2 = 1.571, and a regular 16-gon covers about 97% of its
// circle, well above the 0.9 allowed. A capsule's height includes its caps: height 3 and radius
// 0.5 leave a straight part of 2, while height 0.4 is less than the two caps need and gives a
// sphere.
std::vector<ShapeCase> Shapes() {
    const float pi = math::kPi;
    return {
        {"box",
         [] {
             return MeshData::Box({1, 2, 3});
         },
         {0.5f, 1, 1.5f},
         true,
         5.999f,
         6.001f},
        {"sphere",
         [] { return MeshData::Sphere(0.5f, 12, 8); },
         {0.5f, 0.5f, 0.5f},
         true,
         0.8f * 4.0f / 3.0f * pi * 0.125f,
         4.0f / 3.0f * pi * 0.125f},
        {"capsule",
         [] { return MeshData::Capsule(0.5f, 3.0f, 12, 3); },
         {0.5f, 1.5f, 0.5f},
         true,
         0.8f * (pi * 0.25f * 2.0f + 4.0f / 3.0f * pi * 0.125f),
         pi * 0.25f * 2.0f + 4.0f / 3.0f * pi * 0.125f},
        {"capsule shorter than its width",
         [] { return MeshData::Capsule(0.5f, 0.4f); },
         {0.5f, 0.5f, 0.5f},
         true,
         0.7f * 4.0f / 3.0f * pi * 0.125f,
         4.0f / 3.0f * pi * 0.125f},
        {"cylinder",
         [] { return MeshData::Cylinder(0.5f, 2.0f, 16); },
         {0.5f, 1, 0.5f},
         true,
         0.9f * pi * 0.5f,
         pi * 0.5f},
        {"cone",
         [] { return MeshData::Cone(0.5f, 1.0f, 16); },
         {0.5f, 0.5f, 0.5f},
         true,
         0.9f * pi * 0.25f / 3.0f,
         pi * 0.25f / 3.0f},
        {"plane", [] { return MeshData::Plane(10, 4, 3); }, {5, 0, 2}, false, 0, 0},
        {"ring", [] { return MeshData::Ring(0.4f, 0.5f, 24); }, {0.5f, 0, 0.5f}, false, 0, 0},
        {"disc", [] { return MeshData::Ring(0.0f, 1.0f, 8); }, {1, 0, 1}, false, 0, 0},
    };
}

TEST(MeshData, GeneratorsAreValidFlatShadedAndWoundOutwards) {
    for (const ShapeCase& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const MeshData mesh = shape.make();
        std::string error;
        // These are ASSERTs because the loops below index positions and normals without checking;
        // a bad index or a short array must end the test here.
        ASSERT_TRUE(mesh.IsValid(&error)) << error;
        ASSERT_GT(mesh.TriangleCount(), 0u);
        ASSERT_EQ(mesh.normals.size(), mesh.VertexCount());
        ASSERT_EQ(mesh.uvs.size(), mesh.VertexCount());
        EXPECT_NEAR(mesh.bounds.center.x, 0.0f, 1e-4f);
        EXPECT_NEAR(mesh.bounds.center.y, 0.0f, 1e-4f);
        EXPECT_NEAR(mesh.bounds.center.z, 0.0f, 1e-4f);
        EXPECT_NEAR(mesh.bounds.extents.x, shape.extents.x, 1e-4f);
        EXPECT_NEAR(mesh.bounds.extents.y, shape.extents.y, 1e-4f);
        EXPECT_NEAR(mesh.bounds.extents.z, shape.extents.z, 1e-4f);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            const Vec3 face =
                glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
            // Flat: the three corners carry the same unit normal, and the winding agrees with it.
            EXPECT_NEAR(glm::length(mesh.normals[a]), 1.0f, 1e-4f);
            EXPECT_EQ(mesh.normals[a], mesh.normals[b]);
            EXPECT_EQ(mesh.normals[a], mesh.normals[c]);
            EXPECT_GT(glm::dot(face, mesh.normals[a]), 0.0f) << "triangle " << i / 3;
            const Vec3 centroid = (mesh.positions[a] + mesh.positions[b] + mesh.positions[c]) / 3.0f;
            if (shape.closed) {
                // The closed shapes are convex and centred on the origin, so an outward normal
                // always has a positive dot product with the triangle's centroid. A concave shape
                // added to the table would need another check.
                EXPECT_GT(glm::dot(mesh.normals[a], centroid), 0.0f)
                    << "triangle " << i / 3 << " faces inwards";
            } else {
                // The open shapes lie flat in the xz plane and must face up.
                EXPECT_NEAR(mesh.normals[a].y, 1.0f, 1e-5f);
            }
        }
        if (shape.closed) {
            const float volume = SignedVolume(mesh);
            EXPECT_GE(volume, shape.minVolume);
            // The small factor absorbs float rounding, which matters where a mesh comes close to
            // its upper limit.
            EXPECT_LE(volume, shape.maxVolume * 1.0001f);
        }
    }
}

TEST(MeshData, RewrittenPositionsRecomputeNormalsAndBounds) {
    for (const ShapeCase& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        MeshData mesh = shape.make();
        // The generator's normals are copied first, because RecalculateNormals overwrites them in
        // place.
        const std::vector<Vec3> original = mesh.normals;
        mesh.RecalculateNormals();
        for (size_t i = 0; i < original.size(); ++i) {
            EXPECT_NEAR(glm::length(mesh.normals[i] - original[i]), 0.0f, 1e-4f);
        }
    }
    // A wobble: squash along y and stretch along x, then refresh.
    MeshData box = MeshData::Box();
    // Writing to positions leaves the bounds and normals as they were, so both have to be
    // recalculated afterwards. The default box has half sizes of 0.5, which become 1.0 along x and
    // 0.25 along y.
    for (Vec3& p : box.positions) {
        p *= Vec3{2.0f, 0.5f, 1.0f};
    }
    box.RecalculateBounds();
    box.RecalculateNormals();
    EXPECT_NEAR(box.bounds.extents.x, 1.0f, 1e-6f);
    EXPECT_NEAR(box.bounds.extents.y, 0.25f, 1e-6f);
    EXPECT_TRUE(box.IsValid());
}

TEST(MeshData, IsValidNamesTheProblem) {
    MeshData mesh = MeshData::Box();
    std::string error;
    // The box is built anew before each kind of damage, so that IsValid has a single problem to
    // report and the message can be matched to it.
    mesh.indices.back() = 999;
    EXPECT_FALSE(mesh.IsValid(&error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    mesh = MeshData::Box();
    mesh.normals.pop_back();
    EXPECT_FALSE(mesh.IsValid(&error));
    EXPECT_NE(error.find("normals"), std::string::npos) << error;
    mesh = MeshData::Box();
    mesh.indices.pop_back();
    EXPECT_FALSE(mesh.IsValid(&error));
    EXPECT_NE(error.find("multiple of 3"), std::string::npos) << error;
    // Degenerate parameters still give drawable shapes.
    EXPECT_TRUE(MeshData::Sphere(-1.0f, 0, 0).IsValid());
    // A negative radius or segment count and counts of zero have to be replaced by usable values
    // in the generators, not passed on to the vertex loops.
    EXPECT_TRUE(MeshData::Plane(1, 1, -4).IsValid());
}

TEST(MeshData, StretchedUnitShapesAreTheSizedOnes) {
    // What the renderer draws for a sized shape (the unit mesh under a scale) must be that shape.
    struct Case {
        const char* json;
        // Whether one unit mesh under a scale can give the shape. A capsule cannot, because its
        // caps would stretch along with its height, nor can a ring, whose ratio of inner to outer
        // radius is part of its form. A box with a zero size is refused too; a zero scale would
        // break the division of the normals below.
        bool scalable;
    };
    const Case cases[] = {
        {R"({"shape": "Box", "size": [0.6, 1.4, 110.2]})", true},
        {R"({"shape": "Sphere", "radius": 0.12, "segments": 7, "rings": 5})", true},
        {R"({"shape": "Cylinder", "radius": 0.52, "height": 0.1, "segments": 10})", true},
        {R"({"shape": "Cone", "radius": 0.3, "height": 1.7})", true},
        {R"({"shape": "Plane", "size": [6, 0, 4], "segments": 3})", true},
        {R"({"shape": "Capsule", "radius": 0.35, "height": 2.4})", false},
        {R"({"shape": "Ring", "innerRadius": 2.6, "radius": 2.9})", false},
        {R"({"shape": "Box", "size": [1, 0, 1]})", false},
        {R"("models/tower.glb#Top")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        MeshSource source;
        std::string error;
        ASSERT_TRUE(MeshSource::FromJson(nlohmann::json::parse(c.json), source, error)) << error;
        const auto unit = source.UnitAndScale();
        ASSERT_EQ(unit.has_value(), c.scalable);
        if (!unit) {
            continue;
        }
        // Both meshes are built from their sources, with the segment counts carried over to the
        // unit one. The indices must be equal, since the comparison below pairs vertices by
        // position in the array.
        const std::optional<MeshData> sized = source.Build(error);
        const std::optional<MeshData> stretched = unit->first.Build(error);
        ASSERT_TRUE(sized && stretched) << error;
        ASSERT_EQ(stretched->indices, sized->indices);
        ASSERT_EQ(stretched->positions.size(), sized->positions.size());
        // The plane's size has a y of 0, yet its scale needs a y other than 0: its normal points
        // along y and is divided by this value.
        const Vec3 s = unit->second;
        for (size_t i = 0; i < sized->positions.size(); ++i) {
            EXPECT_NEAR(glm::length(stretched->positions[i] * s - sized->positions[i]), 0.0f, 1e-4f) << i;
            // Normals go through the inverse transpose, as the shader does.
            const Vec3 n = glm::normalize(stretched->normals[i] / s);
            // Two unit vectors have a dot product of 1 only when they point the same way.
            EXPECT_NEAR(glm::dot(n, sized->normals[i]), 1.0f, 1e-4f) << i;
        }
    }
}

} // namespace
} // namespace rs
