/*
 * Turns the first touch into a move direction and a deflection on PlayerControllerOld, whose
 * FixedUpdate spends them as acceleration and heading. The touch phases work around centre_: Began
 * stores it, Moved measures the drag from it, and Ended or Canceled zeroes the deflection. Start
 * has to capture the camera offset before LateUpdate will move the camera.
 */
#include "tuning/OldPlayerSteering.h"

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "team/JoystickUI.h"
#include "tuning/PlayerControllerOld.h"

#include <glm/geometric.hpp>

namespace rs {

void OldPlayerSteering::Start() {
    if (!player) {
        Log::Error("OldPlayerSteering on '" + gameObject().Path() + "': field \"player\" is not set");
    }
    if (!joystick) {
        joystick = JoystickUI::OfBattleScreen(gameObject().world());
    }
    Show(false);
    const Camera* camera = Camera::main();
    if (followCamera && camera && player) {
        cameraOffset_ = camera->transform().position() - player->transform().position();
        hasCameraOffset_ = true;
    }
}

void OldPlayerSteering::Show(bool visible) {
    if (JoystickUI* stick = joystick.Get()) {
        stick->gameObject().SetActive(visible);
    }
}

void OldPlayerSteering::Update() {
    PlayerControllerOld* fighter = player.Get();
    if (!fighter || !fighter->isActiveAndEnabled()) {
        Show(false);
        return;
    }
    if (Input::touchCount() == 0) {
        return;
    }
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        centre_ = touch.position;
        // A tap without a drag gives no push; the move direction of the last drag stays stored.
        fighter->moveCoef = 0.0f;
        Show(true);
        if (JoystickUI* stick = joystick.Get()) {
            stick->UpdatePositions(centre_, Vec3{centre_, 0.0f});
        }
        break;
    case TouchPhase::Moved: {
        const Vec2 drag = touch.position - centre_;
        const float length = glm::length(drag);
        // Keeps the division below away from a zero-length drag.
        if (length < 1e-4f) {
            break;
        }
        const Vec2 finger = drag / length;
        const Vec3 forward = math::Normalized(fighter->worldFowardDirection());
        // Forward turned a quarter to the right on the ground: forward (0, 0, 1) gives right (1,
        // 0, 0), and a finger direction of (0.6, 0.8) then gives the move direction (0.6, 0, 0.8).
        const Vec3 right{forward.z, 0.0f, -forward.x};
        fighter->SetMoveDirection(math::Normalized(right * finger.x + forward * finger.y));
        const float radius = fighter->controlRadiusInPixels();
        // With a radius of 80 pixels a 40 pixel drag gives 0.5 and a 200 pixel drag gives 1, so
        // the knob below stops at the rim. A zero radius counts as full deflection instead of
        // dividing by zero.
        fighter->moveCoef = radius > 0.0f ? math::Clamp01(length / radius) : 1.0f;
        if (JoystickUI* stick = joystick.Get()) {
            const Vec2 knob = centre_ + finger * fighter->moveCoef * radius;
            stick->UpdatePositions(centre_, Vec3{knob, 0.0f});
        }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        fighter->moveCoef = 0.0f;
        Show(false);
        break;
    case TouchPhase::Stationary:
        break;
    }
}

void OldPlayerSteering::LateUpdate() {
    Camera* camera = Camera::main();
    const PlayerControllerOld* fighter = player.Get();
    if (!hasCameraOffset_ || !camera || !fighter) {
        return;
    }
    camera->transform().SetPosition(fighter->transform().position() + cameraOffset_);
}

void OldPlayerSteering::Register(TypeBuilder<OldPlayerSteering>& type) {
    type.Field("player", &OldPlayerSteering::player, "The single fighter steered in the sandbox.")
        .Field("joystick", &OldPlayerSteering::joystick, "The sandbox's joystick.")
        .Field("followCamera", &OldPlayerSteering::followCamera, "The camera keeps up with the fighter.");
}

} // namespace rs
