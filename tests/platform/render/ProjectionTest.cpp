/*
 * Checks the camera maths against values worked out by hand. The matrices from View and
 * Perspective feed the conversions between world and screen and the frustum used for culling, so
 * the matrix entries are checked first. Most cases use a field of view of 90 degrees and a square
 * screen, where the edge of the view is simply x = z or y = z in camera space. Screen points are
 * in pixels with y upwards, and their z is the distance along the view direction.
 */
#include "platform/render/Projection.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rs {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Projection, PerspectiveMatchesHandComputedEntries) {
    const Mat4 p = projection::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    EXPECT_NEAR(p[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(p[1][1], 1.0f, 1e-6f);
    // The indices are column, then row. Near 1 and far 100 give (100 + 1) / (100 - 1) here and -2
    // * 100 * 1 / 99 below. After the division by w, z = 1 maps to -1 and z = 100 to 1, the depth
    // range of OpenGL.
    EXPECT_NEAR(p[2][2], 101.0f / 99.0f, 1e-6f);
    EXPECT_NEAR(p[2][3], 1.0f, 1e-6f); // w = +z: the camera looks along +z
    EXPECT_NEAR(p[3][2], -200.0f / 99.0f, 1e-6f);
    EXPECT_NEAR(p[3][3], 0.0f, 1e-6f);

    // Nonsense input still gives a finite, usable matrix.
    const Mat4 bad = projection::Perspective(0.0f, -1.0f, 0.0f, -5.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // One infinity or NaN here would spread to every point multiplied by the matrix.
            EXPECT_TRUE(std::isfinite(bad[c][r])) << c << "," << r;
        }
    }
}

struct ScreenCase {
    const char* name;
    Vec3 cameraPosition;
    Vec3 cameraEuler;
    float fov;
    Vec2 screen;
    Vec3 world;
    Vec3 expected;
};

TEST(Projection, WorldToScreenPointTable) {
    // A point is divided by its depth, then mapped from -1..1 to pixels. On the wide screen, x =
    // 10 at depth 10 with aspect 2 gives 10 / (10 * 2) = 0.5, so (0.5 + 1) / 2 * 200 = 150. Behind
    // the camera the depth is -10, so x = 5 gives -0.5 and lands at 25, on the opposite side.
    const ScreenCase cases[] = {
        {"centre", {0, 0, 0}, {0, 0, 0}, 90, {100, 100}, {0, 0, 10}, {50, 50, 10}},
        {"right edge", {0, 0, 0}, {0, 0, 0}, 90, {100, 100}, {10, 0, 10}, {100, 50, 10}},
        {"half way up", {0, 0, 0}, {0, 0, 0}, 90, {100, 100}, {0, 5, 10}, {50, 75, 10}},
        {"wide screen", {0, 0, 0}, {0, 0, 0}, 90, {200, 100}, {10, 0, 10}, {150, 50, 10}},
        {"fov 60 top edge",
         {0, 0, 0},
         {0, 0, 0},
         60,
         {100, 100},
         {0, 10.0f * std::tan(30.0f * math::kDeg2Rad), 10},
         {50, 100, 10}},
        // Turned 90 degrees about y the camera looks along +x and its right is -z.
        {"turned camera", {0, 0, -10}, {0, 90, 0}, 90, {100, 100}, {10, 0, -20}, {100, 50, 10}},
        {"moved camera", {3, 4, 5}, {0, 0, 0}, 90, {100, 100}, {3, 4, 15}, {50, 50, 10}},
        // Behind the camera: negative depth, mirrored through the centre.
        {"behind", {0, 0, 0}, {0, 0, 0}, 90, {100, 100}, {5, 0, -10}, {25, 50, -10}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 view = projection::View(c.cameraPosition, math::Euler(c.cameraEuler));
        const Mat4 proj = projection::Perspective(c.fov, c.screen.x / c.screen.y, 1.0f, 100.0f);
        ExpectNear(projection::WorldToScreenPoint(view, proj, c.screen, c.world), c.expected);
    }
}

TEST(Projection, ScreenPointToRayStartsOnNearPlaneAndInvertsWorldToScreen) {
    const Vec2 screen{100, 100};
    const Mat4 proj = projection::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
    const Mat4 view = projection::View({0, 0, 0}, math::kIdentity);

    const Ray centre = projection::ScreenPointToRay(view, proj, screen, {50, 50});
    ExpectNear(centre.origin, {0, 0, 1});
    ExpectNear(centre.direction, {0, 0, 1});
    const Ray edge = projection::ScreenPointToRay(view, proj, screen, {100, 50});
    // The right edge is 45 degrees off the view direction, so x and z grow equally.
    ExpectNear(edge.direction, glm::normalize(Vec3{1, 0, 1}));

    const Mat4 turned = projection::View({2, 7, -4}, math::Euler(35.0f, 20.0f, 0.0f));
    for (const Vec2 pixel : {Vec2{10, 90}, Vec2{63, 12}, Vec2{50, 50}}) {
        const Ray ray = projection::ScreenPointToRay(turned, proj, screen, pixel);
        // Any point along the ray must land on the pixel it came from. The camera is moved and
        // turned, so an error in inverting the view would show here.
        const Vec3 back = projection::WorldToScreenPoint(turned, proj, screen, ray.GetPoint(20.0f));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_GT(back.z, 0.0f);
    }
}

TEST(Projection, FrustumCullsBoxesTable) {
    const Mat4 vp =
        projection::Perspective(90.0f, 1.0f, 1.0f, 100.0f) * projection::View({0, 0, 0}, math::kIdentity);
    const Frustum frustum = projection::FrustumFromMatrix(vp);
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // At 90 degrees the right side is the plane x = z. The box at x = 13 reaches in to 12 but its
    // depth ends at 11, so it is outside; the one at 11.5 reaches in to 10.5 and crosses the
    // plane. Near the camera, 0.5 + 0.2 stays short of the near plane at 1, while 0.5 + 0.6 passes
    // it.
    const Case cases[] = {
        {"ahead", {{0, 0, 10}, {1, 1, 1}}, true},
        {"behind", {{0, 0, -10}, {1, 1, 1}}, false},
        {"beyond far", {{0, 0, 150}, {1, 1, 1}}, false},
        {"straddles far", {{0, 0, 100.5f}, {1, 1, 1}}, true},
        {"before near plane", {{0, 0, 0.5f}, {0.2f, 0.2f, 0.2f}}, false},
        {"straddles near", {{0, 0, 0.5f}, {0.6f, 0.6f, 0.6f}}, true},
        {"right of view", {{13, 0, 10}, {1, 1, 1}}, false},
        {"touches right side", {{11.5f, 0, 10}, {1, 1, 1}}, true},
        {"below view", {{0, -13, 10}, {1, 1, 1}}, false},
        {"surrounds camera", {{0, 0, 0}, {500, 500, 500}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.Intersects(c.box), c.visible) << c.name;
    }
    EXPECT_TRUE(frustum.Contains({0, 0, 50}));
    // The point is straight ahead, so only the near plane at 1 can exclude it.
    EXPECT_FALSE(frustum.Contains({0, 0, 0.5f}));
}

TEST(Projection, TransformedBoundsEnclosesRotatedBox) {
    const Bounds unit{{0, 0, 0}, {1, 1, 1}};
    const Bounds turned = unit.Transformed(math::TRS({5, 0, 0}, math::Euler(0, 45, 0), {1, 2, 1}));
    ExpectNear(turned.center, {5, 0, 0});
    // The result is aligned to the axes again. Turned by 45 degrees, a half size of 1 along both x
    // and z reaches cos 45 + sin 45 = 1.414 along each, while y is only scaled by 2.
    ExpectNear(turned.extents, {std::sqrt(2.0f), 2.0f, std::sqrt(2.0f)});
}

} // namespace
} // namespace rs
