/*
 * Eases the camera towards a point computed from the squad's position and steering state. Start
 * and FixedUpdate both fetch the TeamController, and WantedPosition holds the pure arithmetic,
 * free of component state.
 */
#include "team/CameraFollow.h"

#include "platform/Time.h"
#include "team/DeathCameraController.h"
#include "team/TeamController.h"

namespace rs {

Vec3 CameraFollow::WantedPosition(const Vec3& squadPosition, const Vec3& followOffset, float maxLeadY,
                                  float maxLeadZ, float moveCoef, const Vec3& moveDirection) {
    // With maxLeadY 2 and moveCoef 0.5 the lift is 1; the lead along moveDirection is not scaled
    // by moveCoef.
    return squadPosition + followOffset + math::kUp * (maxLeadY * moveCoef) + moveDirection * maxLeadZ;
}

void CameraFollow::Start() {
    teamController = TeamController::instance();
}

void CameraFollow::FixedUpdate() {
    // Tried again each step while null, so a controller that appears after Start is still picked
    // up.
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
    // A sensitivity of 5 and a step of 0.02 cover a tenth of the remaining distance. The clamp
    // stops large products from overshooting the wanted point.
    transform().SetPosition(current +
                            (wanted - current) * math::Clamp01(followSensitivity * Time::fixedDeltaTime()));
}

void CameraFollow::Register(TypeBuilder<CameraFollow>& type) {
    type.Field("followSensitivity", &CameraFollow::followSensitivity)
        .Field("maxLeadYDistance", &CameraFollow::maxLeadYDistance)
        .Field("maxLeadZDistance", &CameraFollow::maxLeadZDistance)
        .Field("offset", &CameraFollow::offset)
        .Field("deathCameraController", &CameraFollow::deathCameraController);
}

} // namespace rs
