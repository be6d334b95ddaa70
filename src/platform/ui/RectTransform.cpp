/*
 * Holds an interface rectangle's placement and answers questions about where it ends up on the
 * screen. Position is split between the stored anchored position and the object's transform, while
 * rotation and scale live in the transform alone. Placement gathers these into one RectPlacement,
 * and the screen queries ask UiLayout for a result against the current viewport, each with its own
 * answer for an element that has no layout.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiLayout.h"

#include <nlohmann/json.hpp>

namespace rs {

// Looks one level up only: a parent object without a RectTransform gives nullptr just as having no
// parent does, and the position accessors then treat the element as a root.
RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::anchoredPosition() const {
    // A root's position is read from the transform, so moves made directly on the transform show
    // up here.
    if (ParentRect() == nullptr) {
        return Vec2{transform().localPosition()};
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& position) {
    // Passes the current z through, so a 2D move leaves the depth as it was.
    const Vec3 local = transform().localPosition();
    SetAnchoredPosition3D({position, local.z});
}

Vec3 RectTransform::anchoredPosition3D() const {
    return {anchoredPosition(), transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vec3& position) {
    // Stored for roots too, because Placement reads this field whatever the parent is.
    anchoredPosition_ = Vec2{position};
    if (ParentRect() == nullptr) {
        transform().SetLocalPosition(position);
    } else {
        // Under a parent rectangle only z goes to the transform; x and y stay in anchoredPosition_
        // for the layout to resolve against the anchors.
        Vec3 local = transform().localPosition();
        local.z = position.z;
        transform().SetLocalPosition(local);
    }
}

float RectTransform::rotation() const {
    return transform().localEulerAngles().z;
}
void RectTransform::SetRotation(float degrees) {
    // Replaces all three angles, so any tilt about x or y is reset to zero.
    transform().SetLocalEulerAngles({0.0f, 0.0f, degrees});
}
Vec2 RectTransform::scale() const {
    return Vec2{transform().localScale()};
}
void RectTransform::SetScale(const Vec2& s) {
    transform().SetLocalScale({s, transform().localScale().z});
}

RectPlacement RectTransform::Placement(bool landscape) const {
    RectPlacement p;
    // Both the caller's landscape flag and the element's own opt-in are needed; otherwise the
    // portrait fields apply. Rotation and scale have no landscape variant and are shared.
    const bool turned = landscape && useLandscapePlacement;
    p.anchorMin = turned ? landscapeAnchorMin : anchorMin;
    p.anchorMax = turned ? landscapeAnchorMax : anchorMax;
    p.pivot = turned ? landscapePivot : pivot;
    p.anchoredPosition = turned ? landscapeAnchoredPosition : anchoredPosition_;
    p.sizeDelta = turned ? landscapeSizeDelta : sizeDelta;
    p.rotation = rotation();
    p.scale = scale();
    return p;
}

UiRect RectTransform::rect() const {
    const auto layout = UiLayout::Of(gameObject(), UiViewport::Current());
    if (layout) {
        return layout->rect;
    }
    // Without a layout the size is sizeDelta alone, from the portrait fields, with the anchors
    // ignored. A pivot of (0.5, 0.5) and a size of (100, 100) give (-50, -50) to (50, 50).
    return {-pivot * sizeDelta, (Vec2{1.0f} - pivot) * sizeDelta};
}

void RectTransform::GetWorldCorners(Vec2 (&corners)[4]) const {
    const auto layout = UiLayout::Of(gameObject(), UiViewport::Current());
    if (!layout) {
        for (Vec2& c : corners) {
            c = Vec2{0.0f};
        }
        return;
    }
    RectLayout::Corners(layout->localToScreen, layout->rect, corners);
}

Vec2 RectTransform::ScreenCenter() const {
    Vec2 corners[4];
    GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre even when the
    // element is rotated. Without a layout this comes out as (0, 0).
    return (corners[0] + corners[2]) * 0.5f;
}

UiRect RectTransform::screenRect() const {
    const auto layout = UiLayout::Of(gameObject(), UiViewport::Current());
    if (!layout) {
        return {};
    }
    Vec2 corners[4];
    RectLayout::Corners(layout->localToScreen, layout->rect, corners);
    // Starts from a real corner, not from zero, so that the screen origin is not pulled into the
    // bounds. All four corners are then needed, since under rotation any of them can be the
    // extreme one.
    UiRect bounds{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        bounds.min = glm::min(bounds.min, c);
        bounds.max = glm::max(bounds.max, c);
    }
    return bounds;
}

bool RectTransform::IsVisible() const {
    // Checked first, so an inactive element is reported hidden without asking for a layout.
    if (!gameObject().activeInHierarchy()) {
        return false;
    }
    const auto layout = UiLayout::Of(gameObject(), UiViewport::Current());
    return layout.has_value() && layout->visible;
}

namespace {

// Writes the bounds as lower-left corner plus size, in screen pixels.
nlohmann::json DumpScreenRect(const RectTransform& rect) {
    const UiRect r = rect.screenRect();
    return nlohmann::json{{"x", r.min.x}, {"y", r.min.y}, {"width", r.Width()}, {"height", r.Height()}};
}

nlohmann::json DumpVisible(const RectTransform& rect) {
    return rect.IsVisible();
}

} // namespace

// Values kept in the transform or behind a setter are registered as properties, so writing them
// goes through the same setters as code does; the two readouts are computed from the layout when
// called.
void RectTransform::Register(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin,
               "Lower-left anchor as shares of the parent's rectangle (0 to 1 each).")
        .Field("anchorMax", &RectTransform::anchorMax,
               "Upper-right anchor as shares of the parent's rectangle.")
        .Field("pivot", &RectTransform::pivot,
               "The point (shares of its own size) that the position places and the rotation turns about.")
        .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition,
                  "Canvas units from the anchors to the pivot.")
        .Field("sizeDelta", &RectTransform::sizeDelta,
               "Canvas units added to the anchors' span (the size, when the anchors meet).")
        .Property("rotation", &RectTransform::rotation, &RectTransform::SetRotation,
                  "Degrees about the screen's normal, anticlockwise.")
        .Property("scale", &RectTransform::scale, &RectTransform::SetScale, "Scale in x and y.")
        .Field("insideSafeArea", &RectTransform::insideSafeArea,
               "Anchor inside the screen's safe area (clear of notches); for HUD pieces at an edge.")
        .Field("useLandscapePlacement", &RectTransform::useLandscapePlacement,
               "Take the landscape placement below on a screen wider than tall.")
        .Field("landscapeAnchorMin", &RectTransform::landscapeAnchorMin,
               "Lower-left anchor on a landscape screen.")
        .Field("landscapeAnchorMax", &RectTransform::landscapeAnchorMax,
               "Upper-right anchor on a landscape screen.")
        .Field("landscapePivot", &RectTransform::landscapePivot, "Pivot on a landscape screen.")
        .Field("landscapeAnchoredPosition", &RectTransform::landscapeAnchoredPosition,
               "Position on a landscape screen, canvas units.")
        .Field("landscapeSizeDelta", &RectTransform::landscapeSizeDelta,
               "Size on a landscape screen, canvas units.")
        .Readout("screenRect", &DumpScreenRect)
        .Readout("visible", &DumpVisible);
}

} // namespace rs
