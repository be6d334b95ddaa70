/*
 * Sizes and places the joystick's ring and knob on the canvas, and finds which joystick a scene
 * should use. Sizes are given in canvas units and used as they are, while positions arrive in
 * screen pixels and are divided by the scale factor. SetUpJoystick takes effect once, whereas
 * UpdatePositions may run every frame and refreshes the factor itself.
 */
#include "team/JoystickUI.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace rs {

Vec2 JoystickUI::ScaleFactorFor(const CanvasScaleSettings& settings, float screenWidth, float screenHeight) {
    // The single value fills both axes. A factor of 1.5 gives (1.5, 1.5), which places screen
    // point (300, 600) at (200, 400) in canvas units.
    return Vec2{CanvasScalerMath::ScaleFactor({screenWidth, screenHeight}, settings)};
}

Vec2 JoystickUI::RefreshScaleFactor() {
    CanvasScaler* scaler = canvasScaler.Get();
    if (scaler == nullptr) {
        // The scaler found here is not stored in canvasScaler, so without an assigned one the
        // search upward repeats on each refresh. If that finds nothing, default settings apply.
        scaler = gameObject().GetComponentInParent<CanvasScaler>();
    }
    const CanvasScaleSettings settings = scaler != nullptr ? scaler->Settings() : CanvasScaleSettings{};
    resolutionScaleFactor =
        ScaleFactorFor(settings, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    return resolutionScaleFactor;
}

void JoystickUI::Awake() {
    RefreshScaleFactor();
}

void JoystickUI::SetUpJoystick(float joystickRefResolutionRadiusInPixels) {
    // Later calls are ignored even with a different radius, and also when a rectangle was unset
    // during the first call.
    if (wasSetup) {
        return;
    }
    const float r = joystickRefResolutionRadiusInPixels;
    if (RectTransform* ring = circleBackground.Get()) {
        // The size is a full width and height, so radius 100 makes a 200 × 200 ring.
        ring->sizeDelta = Vec2{2.0f * r, 2.0f * r};
    }
    if (RectTransform* knob = circleTouch.Get()) {
        knob->sizeDelta = Vec2{2.0f * TouchIconRadius, 2.0f * TouchIconRadius};
    }
    wasSetup = true;
}

void JoystickUI::UpdatePositions(const Vec2& circleCenter, const Vec3& touchPos) {
    // Must come before the divisions, so that both rectangles are placed with the factor of the
    // current screen size.
    RefreshScaleFactor();
    if (RectTransform* ring = circleBackground.Get()) {
        ring->SetAnchoredPosition(circleCenter / resolutionScaleFactor);
    }
    if (RectTransform* knob = circleTouch.Get()) {
        knob->SetAnchoredPosition(Vec2{touchPos.x, touchPos.y} / resolutionScaleFactor);
    }
}

JoystickUI* JoystickUI::OfBattleScreen(World& world) {
    JoystickUI* any = nullptr;
    for (GameObject* root : world.Roots()) {
        // Templates are passed over so that a joystick inside one is not returned in place of the
        // scene's own.
        if (root == nullptr || root->IsTemplate()) {
            continue;
        }
        // The battle screen controller lives in another folder; it is found by its registered name.
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->Type() != nullptr && c->Type()->name == "UIManager") {
                // A controller without this child, or with a child lacking the component, does not
                // end the search.
                if (Transform* child = c->transform().Find("Joystick")) {
                    if (auto* joystick = child->gameObject().GetComponent<JoystickUI>()) {
                        return joystick;
                    }
                }
            }
            // Only remembered, not returned at once: a controller found later in this root or in
            // another one still takes precedence.
            if (any == nullptr) {
                any = dynamic_cast<JoystickUI*>(c);
            }
        }
    }
    return any;
}

void JoystickUI::Register(TypeBuilder<JoystickUI>& type) {
    type.Field("circleBackground", &JoystickUI::circleBackground, "The joystick's ring.")
        .Field("circleTouch", &JoystickUI::circleTouch, "The joystick's knob.")
        .Field("TouchIconRadius", &JoystickUI::TouchIconRadius,
               "Canvas units of the knob's radius; 10 to 40.", {0})
        .Field("canvasScaler", &JoystickUI::canvasScaler,
               "The canvas scaler that converts pixels to canvas units; the one above when not set.")
        .Operation("SetUpJoystick", &JoystickUI::SetUpJoystick);
}

} // namespace rs
