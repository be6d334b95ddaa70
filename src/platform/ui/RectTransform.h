#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiRect.h"

namespace rs {

// An interface element's rectangle inside its parent's (see RectPlacement for the meaning of the
// fields). Rotation (degrees about z, anticlockwise on screen) and scale are kept in the object's
// Transform, so the "rotation" and "scale" fields and Transform::SetLocalRotation are the same
// value. For an element whose parent has no RectTransform (a world canvas placed under a fighter)
// the anchored position is the transform's local position. With `insideSafeArea` the element is
// anchored in the part of its parent's rectangle that lies inside the screen's safe area (clear of
// notches and rounded corners): HUD pieces at an edge set it, full-screen backgrounds do not.
// With `useLandscapePlacement` the element takes the landscape anchors, pivot, position and size on a
// screen wider than tall (a merge grid's buttons move beside the board); code that moves an element
// (SetAnchoredPosition) moves its portrait placement only.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.0f};
    bool insideSafeArea = false;
    bool useLandscapePlacement = false;
    Vec2 landscapeAnchorMin{0.5f};
    Vec2 landscapeAnchorMax{0.5f};
    Vec2 landscapePivot{0.5f};
    Vec2 landscapeAnchoredPosition{0.0f};
    Vec2 landscapeSizeDelta{100.0f};

    Vec2 anchoredPosition() const;
    // The portrait placement's anchored position as stored (what Placement uses, whatever the parent).
    Vec2 portraitAnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vec2& position);
    Vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vec3& position);
    float rotation() const;
    void SetRotation(float degrees);
    Vec2 scale() const;
    void SetScale(const Vec2& scale);

    RectPlacement Placement(bool landscape = false) const;
    // The parent's RectTransform, nullptr at the top of an interface tree.
    RectTransform* ParentRect() const;
    // The rectangle in its own units, relative to the pivot (from the current layout).
    UiRect rect() const;
    // Corners in screen pixels (lower left, upper left, upper right, lower right), computed now from
    // the canvas down; all zero when the element is not under a canvas.
    void GetWorldCorners(Vec2 (&corners)[4]) const;
    Vec2 ScreenCenter() const;
    // The axis-aligned bounds of the element on the screen, in pixels from the lower-left corner
    // (after scaling, anchoring and the safe area); empty when it is not under a canvas.
    UiRect screenRect() const;
    // Active in the hierarchy, under an enabled root canvas, and on a canvas that is drawn.
    bool IsVisible() const;

    static void Register(TypeBuilder<RectTransform>& type);

private:
    Vec2 anchoredPosition_{0.0f};
};

} // namespace rs
