/*
 * Checks how a child rectangle is placed in its parent from anchors, pivot, offset, size, rotation
 * and scale. Compute yields the pivot's position in the parent, the child's own rectangle measured
 * from that pivot, and a matrix from child to parent space. Apply and Corners then push points
 * through the matrix, so the tests compare both the numbers and the mapping.
 */
#include "platform/ui/RectLayout.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

void ExpectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Parent rectangle 400 × 200 with its pivot in the centre: local x in [-200, 200], y in [-100, 100].
TEST(RectLayout, PlacesChildrenLikeTheEditor) {
    const UiRect parent{{-200.0f, -100.0f}, {200.0f, 100.0f}};
    struct Case {
        const char* name;
        // Order of the values: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, rotation,
        // scale. In the last case the anchors span x 0 to 200 and y -100 to 100, so the size is
        // 200 × 200; pivot (0, 1) picks (0, 100) and the offset moves it to (3, 100).
        RectPlacement placement;
        Vec2 expectedPivot; // in the parent
        Vec2 expectedMin;   // own rect, relative to the pivot
        Vec2 expectedMax;
    };
    const Case cases[] = {
        {"centred default", {}, {0, 0}, {-50, -50}, {50, 50}},
        {"lower-left anchor, pivot at corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, 0, {1, 1}},
         {-190, -80},
         {0, 0},
         {30, 40}},
        {"upper-right anchor, pivot upper right",
         {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20}, 0, {1, 1}},
         {195, 95},
         {-50, -20},
         {0, 0}},
        {"full stretch with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, 0, {1, 1}},
         {0, 0},
         {-190, -95},
         {190, 95}},
        {"horizontal stretch at the bottom",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {0, 30}, 0, {1, 1}},
         {0, -92},
         {-200, 0},
         {200, 30}},
        {"stretch with an off-centre pivot",
         {{0.5f, 0}, {1, 1}, {0, 1}, {3, 0}, {0, 0}, 0, {1, 1}},
         {3, 100},
         {0, -200},
         {200, 0}},
    };
    for (const Case& c : cases) {
        const RectLayoutResult r = RectLayout::Compute(parent, c.placement);
        ExpectNear(r.pivotInParent, c.expectedPivot, c.name);
        ExpectNear(r.rect.min, c.expectedMin, c.name);
        ExpectNear(r.rect.max, c.expectedMax, c.name);
        // The child's origin is its pivot, so mapping zero must give the pivot's place in the
        // parent.
        ExpectNear(RectLayout::Apply(r.localToParent, Vec2{0.0f}), c.expectedPivot, c.name);
    }
}

TEST(RectLayout, RotationTurnsAnticlockwiseAboutThePivotAndScaleFollows) {
    RectPlacement p;
    p.sizeDelta = {20.0f, 10.0f};
    p.pivot = {0.0f, 0.0f};
    p.anchoredPosition = {100.0f, 50.0f};
    p.rotation = 90.0f;
    p.scale = {2.0f, 3.0f};
    const RectLayoutResult r = RectLayout::Compute({{-50, -50}, {50, 50}}, p);
    Vec2 corners[4];
    RectLayout::Corners(r.localToParent, r.rect, corners);
    // The local x axis (width 20, scaled 2) now points up; the local y axis (10, scaled 3) points left.
    ExpectNear(corners[0], {100, 50}, "lower left (the pivot)");
    // Scale comes before rotation: (20, 0) becomes (40, 0), turns to (0, 40) and lands at (100,
    // 90). Corners are numbered clockwise from the lower left.
    ExpectNear(corners[3], {100, 90}, "lower right");
    ExpectNear(corners[1], {70, 50}, "upper left");
    ExpectNear(corners[2], {70, 90}, "upper right");

    // A child arrow rotated 270 points to the right, as the off-screen arrows expect.
    p = RectPlacement{};
    p.rotation = 270.0f;
    const RectLayoutResult arrow = RectLayout::Compute({{-50, -50}, {50, 50}}, p);
    // Subtracting the mapped origin removes the translation and leaves only the direction.
    ExpectNear(RectLayout::Apply(arrow.localToParent, {0, 1}) -
                   RectLayout::Apply(arrow.localToParent, {0, 0}),
               {1, 0}, "up becomes right");
}

} // namespace
} // namespace rs
