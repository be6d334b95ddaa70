#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

#include <optional>

namespace rs {

class Canvas;
class GameObject;
class Transform;

// What world canvases are seen through: the main camera's matrices (OpenGL clip space) and rotation.
struct UiCameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct UiViewport {
    Vec2 screenSize{0.0f};
    // The screen's safe area in pixels from the lower-left; empty = the whole screen.
    std::optional<UiRect> safeArea;
    std::optional<UiCameraView> camera;

    // The screen size and the interface system's camera of the current engine.
    static UiViewport Current();
};

// Where an element is on screen: its rectangle in its own units and the map to screen pixels.
struct UiElementLayout {
    UiRect rect;
    Mat3 localToScreen{1.0f};
    bool visible = true;    // false for a world canvas behind the camera or with no camera
    UiRect safeArea;        // the screen's safe area in pixels, handed down from the canvas
    bool landscape = false; // the screen is wider than tall (elements may take their landscape placement)
};

// Rectangle layout from the canvas down. Rotation and scale of an element are its transform's local
// rotation and scale (projected onto the canvas plane), so code that turns the transform turns the
// element.
class UiLayout {
public:
    static UiElementLayout Root(const Canvas& canvas, const UiViewport& viewport);
    // The layout of `child` inside its parent's. An object without a RectTransform takes its
    // parent's layout unchanged.
    static UiElementLayout Child(const UiElementLayout& parent, const GameObject& child);
    // The part of `layout`'s rectangle (in its own units) inside its safe area; the whole rectangle
    // when its map to the screen is not a plain scale and shift (a turned element).
    static UiRect SafePart(const UiElementLayout& layout);
    // The layout of any object under a root canvas, computed now; empty when it is not under one.
    static std::optional<UiElementLayout> Of(const GameObject& object, const UiViewport& viewport);
    // Pixels from the lower-left for a world point; z is the depth in front of the camera.
    static Vec3 WorldToScreen(const UiCameraView& camera, const Vec2& screenSize, const Vec3& world);
};

} // namespace rs
