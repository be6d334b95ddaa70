/*
 * Checks the triangles produced for rectangles, rounded rectangles, circles and rings, including
 * partial fills. Tessellate runs a drawing function against an empty list, then sums the signed
 * triangle areas and records the winding and bounds. Areas show how much of a shape is filled,
 * while bounds and vertices show which part. The last test reads the draw list directly to check
 * the transform, tint and command merging of the writer.
 */
#include "platform/ui/UiShapes.h"

#include "platform/ui/UiDrawWriter.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace rs {
namespace {

struct Tessellation {
    float area = 0.0f;
    bool allCounterClockwise = true;
    // Begins inverted so that the first vertex sets both corners.
    UiRect bounds{Vec2{1e9f}, Vec2{-1e9f}};
    UiDrawList list;
};

// Draws into a fresh list and measures the result. The area is a sum over triangles, so
// overlapping triangles would count twice and show up as an area that is too large.
template <typename DrawFn> Tessellation Tessellate(DrawFn draw) {
    Tessellation t;
    UiDrawWriter writer(t.list);
    draw(writer);
    for (size_t i = 0; i + 2 < t.list.indices.size(); i += 3) {
        const Vec2 a = t.list.vertices[t.list.indices[i]].position;
        const Vec2 b = t.list.vertices[t.list.indices[i + 1]].position;
        const Vec2 c = t.list.vertices[t.list.indices[i + 2]].position;
        // Half the cross product of two edges: positive for counter-clockwise corners, negative
        // for clockwise ones.
        const float signedArea = 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
        t.area += signedArea;
        // The small negative limit lets triangles of zero area through despite rounding, while a
        // truly reversed one still fails.
        t.allCounterClockwise = t.allCounterClockwise && signedArea >= -1e-3f;
    }
    for (const UiVertex& v : t.list.vertices) {
        t.bounds.min = glm::min(t.bounds.min, v.position);
        t.bounds.max = glm::max(t.bounds.max, v.position);
    }
    return t;
}

TEST(UiShapes, FillAmountsCutTheExpectedArea) {
    const UiRect rect{{10.0f, 20.0f}, {110.0f, 70.0f}}; // 100 × 50, centre (60, 45)
    const Vec2 center{60.0f, 45.0f};
    // π × (2500 - 1600) = 900π, about 2827.
    const float ringArea = math::kPi * (50.0f * 50.0f - 40.0f * 40.0f);
    const float circleArea = math::kPi * 50.0f * 50.0f;
    // Each rounded corner replaces a 10 × 10 square with a quarter circle. Together the four lose
    // (4 - π) × 100, about 86, leaving about 4914.
    const float roundedArea = 100.0f * 50.0f - (4.0f - math::kPi) * 10.0f * 10.0f;
    struct Case {
        const char* name;
        std::function<void(UiDrawWriter&)> draw;
        float expectedArea;
        float tolerance; // relative; polygons approximate the curves
    };
    const Case cases[] = {
        {"rect", [&](UiDrawWriter& w) { UiShapes::Rectangle(w, rect, Vec4{1}); }, 5000.0f, 1e-4f},
        {"rect horizontal 0.3",
         [&](UiDrawWriter& w) {
             UiShapes::Rectangle(w, rect, Vec4{1}, {FillMethod::Horizontal, 0.3f});
         },
         1500.0f, 1e-4f},
        {"rect radial 0.25",
         [&](UiDrawWriter& w) {
             // A quarter turn from the top covers the upper-right quadrant, 50 × 25 = 1250. The
             // share of area equals the share of angle here because the cuts fall on the axes of
             // symmetry.
             UiShapes::Rectangle(w, rect, Vec4{1}, {FillMethod::Radial360, 0.25f});
         },
         1250.0f, 1e-4f},
        {"rect radial 0.5",
         [&](UiDrawWriter& w) {
             UiShapes::Rectangle(w, rect, Vec4{1}, {FillMethod::Radial360, 0.5f});
         },
         2500.0f, 1e-4f},
        {"rect radial 1.5 clamps",
         [&](UiDrawWriter& w) {
             // An amount above 1 must stop at one full turn; going on would cover part of the
             // rectangle twice.
             UiShapes::Rectangle(w, rect, Vec4{1}, {FillMethod::Radial360, 1.5f});
         },
         5000.0f, 1e-4f},
        {"rect fill 0",
         [&](UiDrawWriter& w) {
             UiShapes::Rectangle(w, rect, Vec4{1}, {FillMethod::Radial360, 0.0f});
         },
         0.0f, 0.0f},
        {"rounded", [&](UiDrawWriter& w) { UiShapes::RoundedRectangle(w, rect, 10.0f, Vec4{1}); },
         roundedArea, 2e-3f},
        {"rounded horizontal 0.5",
         [&](UiDrawWriter& w) {
             UiShapes::RoundedRectangle(w, rect, 10.0f, Vec4{1}, {FillMethod::Horizontal, 0.5f});
         },
         roundedArea / 2, 2e-3f},
        {"circle", [&](UiDrawWriter& w) { UiShapes::Circle(w, center, 50.0f, Vec4{1}); }, circleArea, 5e-3f},
        {"circle radial 0.3",
         [&](UiDrawWriter& w) {
             UiShapes::Circle(w, center, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.3f});
         },
         0.3f * circleArea, 5e-3f},
        {"ring", [&](UiDrawWriter& w) { UiShapes::Ring(w, center, 40.0f, 50.0f, Vec4{1}); }, ringArea, 5e-3f},
        {"ring radial 0.75",
         [&](UiDrawWriter& w) {
             UiShapes::Ring(w, center, 40.0f, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.75f});
         },
         0.75f * ringArea, 5e-3f},
        {"ring horizontal 0.5",
         [&](UiDrawWriter& w) {
             // The cut runs through the centre, so symmetry leaves exactly half of the ring.
             UiShapes::Ring(w, center, 40.0f, 50.0f, Vec4{1}, {FillMethod::Horizontal, 0.5f});
         },
         0.5f * ringArea, 5e-3f},
    };
    for (const Case& c : cases) {
        const Tessellation t = Tessellate(c.draw);
        // The added 1e-3 gives the zero-area case a usable tolerance, since a relative one would
        // be 0 there.
        EXPECT_NEAR(t.area, c.expectedArea, c.expectedArea * c.tolerance + 1e-3f) << c.name;
        EXPECT_TRUE(t.allCounterClockwise) << c.name;
    }
}

TEST(UiShapes, RadialFillStartsAtTheTopAndRunsClockwise) {
    const Vec2 c{0.0f, 0.0f};
    // A quarter: only the upper-right quadrant.
    Tessellation quarter = Tessellate([&](UiDrawWriter& w) {
        UiShapes::Ring(w, c, 40.0f, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.25f});
    });
    // No vertex may lie left of or below the centre, which rules out the other three quadrants.
    EXPECT_GE(quarter.bounds.min.x, -1e-3f);
    EXPECT_GE(quarter.bounds.min.y, -1e-3f);
    // The arc starts at the top, so it must reach the full outer radius at (0, 50).
    EXPECT_NEAR(quarter.bounds.max.y, 50.0f, 1e-2f);
    // Three quarters: the upper-left quadrant stays empty.
    Tessellation most = Tessellate([&](UiDrawWriter& w) {
        UiShapes::Circle(w, c, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.75f});
    });
    for (const UiVertex& v : most.list.vertices) {
        // The margins allow vertices on the two cut edges and at the centre, which border the
        // empty quadrant.
        EXPECT_FALSE(v.position.x < -1e-3f && v.position.y > 1e-3f) << v.position.x << ", " << v.position.y;
    }
    // Horizontal fill keeps the left part.
    Tessellation left = Tessellate([&](UiDrawWriter& w) {
        UiShapes::Rectangle(w, {{0, 0}, {100, 10}}, Vec4{1}, {FillMethod::Horizontal, 0.4f});
    });
    EXPECT_NEAR(left.bounds.min.x, 0.0f, 1e-4f);
    EXPECT_NEAR(left.bounds.max.x, 40.0f, 1e-4f);
}

TEST(UiShapes, WriterAppliesTransformTintAndMergesCommands) {
    UiDrawList list;
    UiDrawWriter writer(list);
    // The matrix is given by columns: scale by 2, then move by (5, 7). It is set before drawing
    // because the vertices are stored already transformed.
    writer.SetTransform(Mat3{Vec3{2, 0, 0}, Vec3{0, 2, 0}, Vec3{5, 7, 1}});
    writer.SetTint({1.0f, 1.0f, 1.0f, 0.5f});
    UiShapes::Draw(writer, {{0, 0}, {10, 10}}, ShapeStyle{ShapeKind::Rectangle, Vec4{1, 0, 0, 1}, 0, 0, {}});
    UiShapes::Draw(writer, {{0, 0}, {10, 10}}, ShapeStyle{ShapeKind::Circle, Vec4{1}, 0, 0, {}});
    // Both shapes use texture 0 and follow each other, so a single command must cover the indices
    // of both.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].textureId, 0u);
    EXPECT_EQ(list.commands[0].indexCount, list.indices.size());
    EXPECT_EQ(list.vertices[0].position, Vec2(5, 7));
    // Vertex 2 is the corner opposite vertex 0: (10, 10) doubles to (20, 20) and moves to (25,
    // 27).
    EXPECT_EQ(list.vertices[2].position, Vec2(25, 27));
    // The tint multiplies the shape's colour, so opaque red becomes red with alpha 0.5.
    EXPECT_EQ(list.vertices[0].color, Vec4(1, 0, 0, 0.5f));
}

} // namespace
} // namespace rs
