#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/ui/CanvasScalerMath.h"

namespace rs {

class CanvasScaler;
class RectTransform;
class World;

// The floating joystick of the battle screen: a ring at the touch-down point and a knob that follows
// the finger. Both rectangles are anchored at the lower-left corner of the screen canvas, so an
// anchored position in canvas units is a screen point divided by resolutionScaleFactor.
class JoystickUI : public Component {
public:
    Ref<RectTransform> circleBackground;
    Ref<RectTransform> circleTouch;
    float TouchIconRadius = 0.0f; // canvas units
    Ref<CanvasScaler> canvasScaler;
    bool wasSetup = false;
    Vec2 resolutionScaleFactor{1.0f}; // screen pixels per canvas unit

    // Sizes the ring (radius r canvas units) and the knob; only the first call counts.
    void SetUpJoystick(float joystickRefResolutionRadiusInPixels);
    // Places the ring at screen point `circleCenter` and the knob at `touchPos` (z ignored).
    void UpdatePositions(const Vec2& circleCenter, const Vec3& touchPos);
    // Screen pixels per canvas unit of a canvas scaled by `settings` on a W × H screen: the scaler's
    // own factor on both axes (with the height-matching default, screen height ÷ reference height).
    static Vec2 ScaleFactorFor(const CanvasScaleSettings& settings, float screenWidth, float screenHeight);
    // Re-reads the canvas scaler for the current screen (the window may have been resized) and
    // returns resolutionScaleFactor.
    Vec2 RefreshScaleFactor();

    // The joystick that the battle screen controller ("UIManager") hands out: the JoystickUI on its
    // child "Joystick" (also inactive); failing that, the first JoystickUI of the scene, active or not.
    static JoystickUI* OfBattleScreen(World& world);

    void Awake() override;
    static void Register(TypeBuilder<JoystickUI>& type);
};

} // namespace rs
