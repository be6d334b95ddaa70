/*
 * Turns anchors, pivot and size into a rectangle around its own pivot, plus a matrix into the
 * parent's units. Multiplying these matrices down a tree gives the transform that Corners and
 * Contains take.
 */
#include "platform/ui/RectLayout.h"

#include <cmath>

namespace rs {

RectLayoutResult RectLayout::Compute(const UiRect& parentRect, const RectPlacement& placement) {
    const Vec2 parentSize = parentRect.Size();
    const Vec2 anchorMin = parentRect.min + placement.anchorMin * parentSize;
    const Vec2 anchorMax = parentRect.min + placement.anchorMax * parentSize;
    // For a parent from -100 to 100, anchors 0 and 1 and a sizeDelta of -20, the size is 200 - 20
    // = 180; a pivot of 0.5 then gives a rect from -90 to 90.
    const Vec2 size = (anchorMax - anchorMin) + placement.sizeDelta;
    RectLayoutResult result;
    result.rect.min = -placement.pivot * size;
    result.rect.max = (Vec2{1.0f} - placement.pivot) * size;
    result.pivotInParent = anchorMin + (anchorMax - anchorMin) * placement.pivot + placement.anchoredPosition;
    result.localToParent = Affine(result.pivotInParent, placement.rotation, placement.scale);
    return result;
}

// Scale acts first, then rotation, then translation, so a non-uniform scale follows the element's
// own axes.
Mat3 RectLayout::Affine(const Vec2& translation, float rotationDegrees, const Vec2& scale) {
    const float r = rotationDegrees * math::kDeg2Rad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    // Columns: the images of the x axis, the y axis and the origin.
    return Mat3{Vec3{c * scale.x, s * scale.x, 0.0f}, Vec3{-s * scale.y, c * scale.y, 0.0f},
                Vec3{translation, 1.0f}};
}

Vec2 RectLayout::Apply(const Mat3& affine, const Vec2& point) {
    const Vec3 p = affine * Vec3{point, 1.0f};
    return {p.x, p.y};
}

void RectLayout::Corners(const Mat3& affine, const UiRect& rect, Vec2 (&corners)[4]) {
    corners[0] = Apply(affine, rect.min);
    corners[1] = Apply(affine, {rect.min.x, rect.max.y});
    corners[2] = Apply(affine, rect.max);
    corners[3] = Apply(affine, {rect.max.x, rect.min.y});
}

bool RectLayout::Contains(const Mat3& affine, const UiRect& rect, const Vec2& point) {
    // A zero scale on either axis makes the determinant 0, and the inverse would divide by it.
    if (std::abs(glm::determinant(affine)) < 1e-12f) {
        return false;
    }
    return rect.Contains(Apply(glm::inverse(affine), point));
}

} // namespace rs
