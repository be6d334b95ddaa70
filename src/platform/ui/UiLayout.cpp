/*
 * Works out where interface elements land on screen, from a root canvas down. Root gives a canvas
 * its rectangle and its map to pixels; Child places one object inside its parent's layout and
 * chains its own map onto the parent's. Of climbs from an object to its root canvas, then replays
 * Child back down. Layouts are not stored here, so a result holds only until a transform or
 * component changes.
 */
#include "platform/ui/UiLayout.h"

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <cmath>
#include <vector>

namespace rs {

namespace {

// The element's own axes after its transform's rotation and scale, seen on the canvas plane.
Mat3 ElementAffine(const Vec2& pivotInParent, const Transform& transform) {
    const Quat q = transform.localRotation();
    const Vec3 s = transform.localScale();
    const Vec3 x = q * Vec3{s.x, 0.0f, 0.0f};
    const Vec3 y = q * Vec3{0.0f, s.y, 0.0f};
    // Dropping z flattens the turned axes: a 60 degree turn about y leaves an x axis of length
    // 0.5, so the element looks half as wide. The last column puts the element's local origin at
    // its pivot.
    return Mat3{Vec3{x.x, x.y, 0.0f}, Vec3{y.x, y.y, 0.0f}, Vec3{pivotInParent, 1.0f}};
}

} // namespace

UiViewport UiViewport::Current() {
    UiViewport viewport;
    viewport.screenSize = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    const ScreenRect safe = Screen::safeArea();
    viewport.safeArea = UiRect::FromPositionSize({safe.x, safe.y}, {safe.width, safe.height});
    // Without an engine or its UiSystem the camera stays empty, and Root then marks world canvases
    // invisible.
    if (Engine* engine = Engine::Current()) {
        if (const UiSystem* system = engine->GetSystem<UiSystem>()) {
            viewport.camera = system->Camera();
        }
    }
    return viewport;
}

Vec3 UiLayout::WorldToScreen(const UiCameraView& camera, const Vec2& screenSize, const Vec3& world) {
    const Vec4 clip = camera.projection * (camera.view * Vec4{world, 1.0f});
    // For a perspective projection clip w is the distance in front of the camera, whichever way the
    // view space faces.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The floor on w only prevents division by zero. A point behind the camera keeps its negative
    // w and comes out mirrored, so callers must check the returned z. On a 1000 pixel wide screen,
    // ndc x 0.5 gives 750.
    const Vec2 ndc{clip.x / w, clip.y / w};
    return {(ndc * 0.5f + 0.5f) * screenSize, clip.w};
}

UiElementLayout UiLayout::Root(const Canvas& canvas, const UiViewport& viewport) {
    UiElementLayout layout;
    layout.safeArea = viewport.safeArea.value_or(UiRect{Vec2{0.0f}, viewport.screenSize});
    layout.landscape = viewport.screenSize.x > viewport.screenSize.y;
    if (canvas.renderMode == CanvasRenderMode::ScreenSpace) {
        const CanvasScaler* scaler = canvas.GetComponent<CanvasScaler>();
        const CanvasScale scale = scaler != nullptr && scaler->enabled()
                                      ? CanvasScalerMath::Compute(viewport.screenSize, scaler->Settings())
                                      : CanvasScalerMath::Compute(viewport.screenSize, viewport.screenSize);
        layout.rect = scale.canvasRect;
        layout.localToScreen = scale.canvasToScreen;
        return layout;
    }
    const RectTransform* rect = canvas.GetComponent<RectTransform>();
    const Vec2 size = rect != nullptr ? rect->sizeDelta : Vec2{100.0f};
    const Vec2 pivot = rect != nullptr ? rect->pivot : Vec2{0.5f};
    // Local (0, 0) is the pivot: size 200 by 50 with pivot (0.5, 0) spans (-100, 0) to (100, 50).
    layout.rect = {-pivot * size, (Vec2{1.0f} - pivot) * size};
    if (!viewport.camera) {
        layout.visible = false;
        return layout;
    }
    const Mat4 toWorld = canvas.transform().localToWorldMatrix();
    const Vec3 origin =
        UiLayout::WorldToScreen(*viewport.camera, viewport.screenSize, Vec3{toWorld * Vec4{0, 0, 0, 1}});
    const Vec3 xAxis =
        UiLayout::WorldToScreen(*viewport.camera, viewport.screenSize, Vec3{toWorld * Vec4{1, 0, 0, 1}});
    const Vec3 yAxis =
        UiLayout::WorldToScreen(*viewport.camera, viewport.screenSize, Vec3{toWorld * Vec4{0, 1, 0, 1}});
    // A canvas at or behind the camera's near plane (a tower's bar behind the start) would map to a
    // huge, flipped shape: it is not drawn.
    constexpr float kNearest = 0.3f;
    layout.visible = origin.z > kNearest && xAxis.z > kNearest && yAxis.z > kNearest;
    // The columns are the pixel steps for one local unit along x and y, plus the origin. With the
    // origin at (400, 300) and the x point at (420, 300), local (3, 0) lands at (460, 300). Being
    // affine, the map leaves out perspective narrowing across the canvas.
    layout.localToScreen = Mat3{Vec3{Vec2{xAxis} - Vec2{origin}, 0.0f},
                                Vec3{Vec2{yAxis} - Vec2{origin}, 0.0f}, Vec3{Vec2{origin}, 1.0f}};
    return layout;
}

UiElementLayout UiLayout::Child(const UiElementLayout& parent, const GameObject& child) {
    const RectTransform* rect = child.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return parent;
    }
    const RectLayoutResult placed = RectLayout::Compute(rect->insideSafeArea ? SafePart(parent) : parent.rect,
                                                        rect->Placement(parent.landscape));
    UiElementLayout layout;
    layout.safeArea = parent.safeArea;
    layout.landscape = parent.landscape;
    layout.rect = placed.rect;
    // The child's matrix acts first, taking its units to the parent's, and the parent's map then
    // goes on to pixels; swapping the factors would misplace turned or scaled elements.
    layout.localToScreen = parent.localToScreen * ElementAffine(placed.pivotInParent, child.transform());
    layout.visible = parent.visible;
    return layout;
}

UiRect UiLayout::SafePart(const UiElementLayout& layout) {
    const Mat3& m = layout.localToScreen;
    // Only an unturned element maps the screen's axis-aligned safe area onto an axis-aligned part.
    if (std::abs(m[0][1]) > 1e-6f || std::abs(m[1][0]) > 1e-6f || std::abs(m[0][0]) < 1e-12f ||
        std::abs(m[1][1]) < 1e-12f) {
        return layout.rect;
    }
    const Mat3 toLocal = glm::inverse(m);
    const Vec2 a = RectLayout::Apply(toLocal, layout.safeArea.min);
    const Vec2 b = RectLayout::Apply(toLocal, layout.safeArea.max);
    // The corners are sorted again because a negative scale swaps them. With scale 2 and no shift,
    // safe pixels 100 to 900 become local 50 to 450.
    UiRect part{glm::max(layout.rect.min, glm::min(a, b)), glm::min(layout.rect.max, glm::max(a, b))};
    // When the two areas do not overlap, this leaves a zero-sized part instead of a negative one.
    part.max = glm::max(part.max, part.min);
    return part;
}

std::optional<UiElementLayout> UiLayout::Of(const GameObject& object, const UiViewport& viewport) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const GameObject& o = t->gameObject();
        // A disabled or nested canvas does not end the climb; it joins the chain and is laid out
        // like any other object.
        if (const Canvas* canvas = o.GetComponent<Canvas>();
            canvas != nullptr && canvas->enabled() && canvas->IsRootCanvas()) {
            UiElementLayout layout = Root(*canvas, viewport);
            // The chain was gathered from the object upwards, so it is walked in reverse: each
            // Child call needs its parent's layout first.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                layout = Child(layout, **it);
            }
            return layout;
        }
        chain.push_back(&o);
    }
    return std::nullopt;
}

} // namespace rs
