#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class JoystickUI;
class PlayerControllerOld;

// The sandbox's floating joystick for the earlier single fighter, which has no touch handling of its
// own. Every frame it reads the first touch as the squad's steering does: the touch-down point is the
// centre, the drag gives the move direction (screen up = the fighter's worldFowardDirection, screen
// right = its right) and the deflection moveCoef = drag length / the fighter's joystick radius in
// pixels, at most 1; lifting the finger lets go. With followCamera the main camera keeps the offset
// from the fighter it had at the start, so the whole sandbox can be walked. Idle once the fighter has
// died (its controller disabled) or is gone.
class OldPlayerSteering : public Component {
public:
    Ref<PlayerControllerOld> player;
    Ref<JoystickUI> joystick; // when not set: the one the battle screen would hand out
    bool followCamera = true;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static void Register(TypeBuilder<OldPlayerSteering>& type);

private:
    void Show(bool visible);

    Vec2 centre_{0.0f};
    Vec3 cameraOffset_{0.0f};
    bool hasCameraOffset_ = false;
};

} // namespace rs
