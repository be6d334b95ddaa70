/*
 * Eases the camera toward a point worked out from the squad's position and steering state, once
 * per physics step. Position, deflection and direction all come from the steering component, and a
 * step that finds it absent or disabled leaves the camera where it is. The target calculation is a
 * static function of its arguments, separate from the easing.
 */
#include "team/CameraFollow.h"

#include "platform/core/Time.h"
#include "team/DeathCameraController.h"
#include "team/TeamController.h"

namespace rs {

Vec3 CameraFollow::WantedPosition(const Vec3& squadPosition, const Vec3& followOffset, float maxLeadY,
                                  float maxLeadZ, float moveCoef, const Vec3& moveDirection) {
    // The rise is scaled by moveCoef, while the lead ahead depends on the length of moveDirection
    // alone. With maxLeadY 2 and moveCoef 0.5 the camera rises 1 above the offset.
    return squadPosition + followOffset + math::kUp * (maxLeadY * moveCoef) + moveDirection * maxLeadZ;
}

void CameraFollow::Start() {
    teamController = TeamController::instance();
}

void CameraFollow::FixedUpdate() {
    // Covers a steering component that was not there yet when Start ran.
    if (teamController == nullptr) {
        teamController = TeamController::instance();
    }
    TeamController* team = teamController.Get();
    if (team == nullptr || !team->enabled()) {
        return;
    }
    const Vec3 wanted = WantedPosition(team->transform().position(), offset, maxLeadYDistance,
                                       maxLeadZDistance, team->moveCoef, team->MoveDirection());
    const Vec3 current = transform().position();
    // Sensitivity 5 with a step of 0.02 closes 0.1 of the gap, so 10 metres become 9. The clamp
    // stops a large product from carrying the camera past its target.
    transform().SetPosition(current +
                            (wanted - current) * math::Clamp01(followSensitivity * Time::fixedDeltaTime()));
}

void CameraFollow::Register(TypeBuilder<CameraFollow>& type) {
    type.Field("followSensitivity", &CameraFollow::followSensitivity,
               "How fast the camera catches up with where it should be: the share of the way made per "
               "second; 2 to 10.",
               {0})
        .Field("maxLeadYDistance", &CameraFollow::maxLeadYDistance,
               "Metres the camera rises at full joystick deflection; 0 to 4.")
        .Field("maxLeadZDistance", &CameraFollow::maxLeadZDistance,
               "Metres the camera leads ahead in the direction of travel at full deflection; 0 to 6.")
        .Field("offset", &CameraFollow::offset,
               "The camera's place relative to the squad, metres (the battle camera: [0, 13, −13.5]).")
        .Field("deathCameraController", &CameraFollow::deathCameraController,
               "The free camera that takes over when the squad is lost.");
}

} // namespace rs
