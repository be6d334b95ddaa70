#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class DeathCameraController;
class TeamController;

// Keeps the main camera behind the steered squad: every physics step it approaches
// squad position + offset + up × maxLeadYDistance × moveCoef + moveDirection × maxLeadZDistance by the
// fraction clamp01(followSensitivity × step). Never rotates the camera. Idle while the steering
// component is missing or disabled.
class CameraFollow : public Component {
public:
    float followSensitivity = 0.0f;
    float maxLeadYDistance = 0.0f;
    float maxLeadZDistance = 0.0f;
    Vec3 offset{0.0f};
    Ref<DeathCameraController> deathCameraController;

    // The position the camera is heading for, given the squad's steering state.
    static Vec3 WantedPosition(const Vec3& squadPosition, const Vec3& offset, float maxLeadY, float maxLeadZ,
                               float moveCoef, const Vec3& moveDirection);

    void Start() override;
    void FixedUpdate() override;

    static void Register(TypeBuilder<CameraFollow>& type);

private:
    Ref<TeamController> teamController;
};

} // namespace rs
