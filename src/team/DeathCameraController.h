#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class JoystickUI;

// A free camera driven by the floating joystick (mouse button 0 / first touch): while the pointer is
// held away from the press point the camera moves along (dir.x, 0, dir.y) at deltaSpeedChange ×
// deflection world units per second. The squad game keeps it disabled (the steering component turns
// it off and gives it its radii); it starts idle whenever it is enabled.
class DeathCameraController : public Component {
public:
    Vec3 circleCenter{0.0f};
    float deltaSpeedChange = 10.0f;
    float refRadiusInPixels = 0.0f;
    float controlRadiusInPixels = 0.0f;

    float moveCoef() const { return moveCoef_; }
    Vec3 moveDirection() const { return moveDirection_; }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Register(TypeBuilder<DeathCameraController>& type);

private:
    Vec3 fingerDirection{0.0f};
    Vec3 moveDirection_{0.0f};
    float moveCoef_ = 0.0f;
    bool touchWas = false;
    Ref<JoystickUI> joystick;
};

} // namespace rs
