#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeBuilder.h"

#include <vector>

namespace rs {

// A perspective camera looking along its object's +z. Its aspect is the screen's (Screen::width /
// Screen::height); screen points are pixels from the lower-left corner. Works headless: the
// projection maths need no window.
class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Vec4 backgroundColor{0.62f, 0.80f, 0.95f, 1.0f};
    // Aspect fitting (0 = off). On a screen narrower than `fitAspect` (width ÷ height) the vertical
    // view widens so that the horizontal view stays what it is at `fitAspect`: what fits the width of
    // the reference phone fits the width of a taller one.
    float fitAspect = 0.0f;
    // With fitting on a taller screen: the share of the extra height that goes above the reference's
    // view, the rest below (0.5 evenly; 1 keeps the reference's bottom edge, for a camera looking down
    // a level: more of the way ahead, none more of the ground behind).
    float tallExtraAbove = 0.5f;
    // On a landscape screen (wider than tall): the vertical field of view (0 = fieldOfView) and a
    // shift of the view in halves of the screen (y 0.3 moves what the camera looks at 15 % of the
    // screen height down, showing more of what lies above it: the way ahead).
    float landscapeFieldOfView = 0.0f;
    Vec2 landscapeLensShift{0.0f};

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Vec3 forward() const;
    Mat4 projectionMatrix() const;
    // The projection for a screen of this aspect, with the fitting above.
    Mat4 ProjectionFor(float aspect) const;
    // The vertical field of view in degrees used on a screen of this aspect.
    float VerticalFieldOfViewFor(float aspect) const;
    Mat4 worldToCameraMatrix() const;

    // x, y in pixels; z the distance in front of the camera along its forward axis (negative behind,
    // where x and y come out mirrored through the screen centre).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // From the near plane through the pixel (z of the point is ignored).
    Ray ScreenPointToRay(const Vec3& screenPoint) const;
    Ray ScreenPointToRay(const Vec2& screenPoint) const { return ScreenPointToRay(Vec3{screenPoint, 0.0f}); }

    // The first enabled camera tagged "MainCamera", else the first enabled camera; nullptr if none.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeBuilder<Camera>& type);
};

} // namespace rs
