#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

namespace rs {

// A rectangle's placement inside its parent, with the meaning these fields have in common editors:
// the anchors are fractions of the parent's rectangle; sizeDelta is the size beyond the anchors'
// span (the plain size when both anchors coincide); anchoredPosition moves the pivot from the point
// of the anchor span that the pivot names; rotation turns anticlockwise on the screen about the
// pivot, in degrees; scale scales about the pivot.
struct RectPlacement {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f};
    float rotation = 0.0f;
    Vec2 scale{1.0f};
};

struct RectLayoutResult {
    // The rectangle in its own local units, relative to its pivot (min = -pivot × size).
    UiRect rect;
    // Where the pivot lands in the parent's local units (relative to the parent's pivot).
    Vec2 pivotInParent{0.0f};
    // Maps the child's local units into the parent's local units.
    Mat3 localToParent{1.0f};
};

class RectLayout {
public:
    // `parentRect` is the parent's own rectangle in its local units (RectLayoutResult::rect of the
    // parent, or a canvas rectangle). Negative sizes from anchors and sizeDelta are kept as they
    // come (a rectangle with min > max draws nothing).
    static RectLayoutResult Compute(const UiRect& parentRect, const RectPlacement& placement);

    // Translation, anticlockwise rotation in degrees, scale, as a 2D affine matrix on (x, y, 1).
    static Mat3 Affine(const Vec2& translation, float rotationDegrees, const Vec2& scale);
    static Vec2 Apply(const Mat3& affine, const Vec2& point);
    // The four corners of `rect` through `affine`: lower left, upper left, upper right, lower right.
    static void Corners(const Mat3& affine, const UiRect& rect, Vec2 (&corners)[4]);
    // Whether a point given in the affine's target units lies in `rect` (its source units); false
    // for a degenerate (non-invertible) affine.
    static bool Contains(const Mat3& affine, const UiRect& rect, const Vec2& point);
};

} // namespace rs
