/*
 * Moves the camera by dragging the pointer from the point where it was pressed. A press stores the
 * centre and shows the joystick, holding turns the drag into a direction and a deflection, and
 * release zeroes the deflection and hides the joystick. The move at the end of Update reads
 * whatever those branches left behind. The joystick is display only: without one the camera still
 * steers.
 */
#include "team/DeathCameraController.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "team/JoystickUI.h"

namespace rs {

void DeathCameraController::Start() {
    // This only logs. With a radius of 0 the deflection computed in Update stays 0 and the camera
    // does not move.
    if (controlRadiusInPixels == 0.0f) {
        Log::Error("controlRadius on camera doesn't setup");
    }
    joystick = JoystickUI::OfBattleScreen(gameObject().world());
    if (JoystickUI* stick = joystick.Get()) {
        // The reference radius must be set before Start runs, because the joystick accepts its
        // size only once.
        stick->SetUpJoystick(refRadiusInPixels);
    }
}

void DeathCameraController::Update() {
    JoystickUI* stick = joystick.Get();
    const Vec2 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        circleCenter = Vec3{pointer.x, pointer.y, 0.0f};
        touchWas = true;
        if (stick != nullptr) {
            stick->gameObject().SetActive(true);
        }
    } else if (Input::GetMouseButtonUp(0)) {
        fingerDirection = Vec3{0.0f};
        moveCoef_ = 0.0f;
        if (stick != nullptr) {
            stick->gameObject().SetActive(false);
        }
    }
    // Stays open after a release, when the deflection of 0 keeps the camera still. A button
    // already held when the component is enabled is ignored until a new press, since circleCenter
    // would not belong to it.
    if (!touchWas) {
        return;
    }
    if (Input::GetMouseButton(0)) {
        const Vec3 d = Vec3{pointer.x, pointer.y, 0.0f} - circleCenter;
        fingerDirection = math::Normalized(d);
        // Screen up becomes world z, so dragging upward moves the camera along +z at constant
        // height.
        moveDirection_ = Vec3{fingerDirection.x, 0.0f, fingerDirection.y};
        // With a control radius of 100, a drag of (30, 40) is 50 pixels long: deflection 0.5,
        // direction (0.6, 0, 0.8), and 5 units per second at a deltaSpeedChange of 10. The test
        // avoids dividing by zero.
        moveCoef_ =
            controlRadiusInPixels > 0.0f ? math::Clamp01(glm::length(d) / controlRadiusInPixels) : 0.0f;
        if (stick != nullptr) {
            // The knob uses the clamped deflection, so a 250 pixel drag with radius 100 still
            // draws it 100 pixels from the centre.
            stick->UpdatePositions(Vec2{circleCenter},
                                   circleCenter + fingerDirection * moveCoef_ * controlRadiusInPixels);
        }
    }
    // Released: the deflection is 0, so the camera stops at once.
    transform().SetPosition(transform().position() +
                            moveDirection_ * deltaSpeedChange * moveCoef_ * Time::deltaTime());
}

void DeathCameraController::OnDisable() {
    touchWas = false;
}

void DeathCameraController::Register(TypeBuilder<DeathCameraController>& type) {
    type.Field("circleCenter", &DeathCameraController::circleCenter,
               "Where the current touch began, screen pixels; set while playing.")
        .Field("deltaSpeedChange", &DeathCameraController::deltaSpeedChange,
               "Metres per second the free camera moves at full deflection; 5 to 20.", {0})
        .Field("refRadiusInPixels", &DeathCameraController::refRadiusInPixels,
               "Joystick radius in pixels of the 720 × 1280 reference screen; the steering sets it.", {0})
        .Field("controlRadiusInPixels", &DeathCameraController::controlRadiusInPixels,
               "The same radius in real screen pixels; worked out while playing.", {0});
}

} // namespace rs
