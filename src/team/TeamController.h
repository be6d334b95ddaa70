#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class Camera;
class JoystickUI;
class Rigidbody;
class TeamManager;

// Steers the squad object ("PlayerTeam") with a floating joystick read from the first touch: the
// touch-down point becomes the centre, the drag gives fingerDirection and a deflection moveCoef in
// 0 … 1 (drag ÷ controlRadiusInPixels). Screen up is world +z and screen right world +x. Every
// physics step the squad's rigid body moves by moveDirection × moveCoef × maxSpeed × step, and the
// heading `Angle` (degrees 0 … 360 from the camera's ground forward) is refreshed for the members.
// Ends steering when the game is over (the roster's OnAllMembersDied, or OnWin).
class TeamController : public Component {
public:
    float maxSpeed = 15.0f;
    Vec3 circleCenter{0.0f};
    Vec3 fingerDirection{0.0f};
    Vec3 worldFowardDirection{0.0f, 0.0f, 1.0f};
    float controlRadius = 20.0f; // reference-screen (720 × 1280) pixels
    float moveCoef = 0.0f;
    bool touchWas = false;
    // The on-screen joystick; when not set in data, the battle screen controller's
    // (JoystickUI::OfBattleScreen) is taken when the component first becomes active.
    Ref<JoystickUI> joystick;

    static TeamController* instance() { return instance_.Get(); }

    bool GameOver() const { return gameOver_; }
    // true: tags the squad object "Untagged", hides the joystick, moveCoef = 0; false: tags it
    // "Player". The joystick comes back with the next touch either way.
    void SetGameOver(bool value);
    Vec3 MoveDirection() const { return moveDirection_; }
    void SetMoveDirection(const Vec3& direction) { moveDirection_ = direction; }
    float Angle() const { return angle_; }
    float controlRadiusInPixels() const { return controlRadiusInPixels_; }

    // Listener of the roster's OnAllMembersDied: game over.
    void OnTeamDeath();
    // The finish area was reached: game over; every member dances and hides its health bar.
    void OnWin();

    // Joystick radius in screen pixels: the radius in reference pixels times the battle canvas's
    // scale factor (screen pixels per canvas unit).
    static float RadiusInPixels(float controlRadius, float canvasScaleFactor);
    // Heading in degrees 0 … 360 of `moveDirection` measured from `forward` (clockwise seen from
    // above); 0 for a zero direction.
    static float HeadingOf(const Vec3& forward, const Vec3& moveDirection);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Register(TypeBuilder<TeamController>& type);

    // How close the squad's centre may come to a wall (the formation's inner rings stay clear).
    static constexpr float kWallReach = 1.2f;
    static Vec3 ClipAgainstWalls(const Vec3& position, const Vec3& step);
    // How far off the walkable field (the navigation mesh) a fighter may stand and still be brought
    // back onto it by its next move.
    static constexpr float kFieldReach = 3.0f;
    // Where a fighter (or the squad's centre) at `from` that wants to go to `to` ends up on the
    // walkable field: the move slides along fences, walls, rails, obstacles and the field's edge and
    // never leaves the field (a start just off it comes back onto it). `to` itself without a
    // navigation mesh, or from farther off the field than kFieldReach.
    static Vec3 HoldOnField(const Vec3& from, const Vec3& to);

private:
    void ShowJoystick(bool show);
    // controlRadiusInPixels_ for the current screen and the joystick's canvas.
    void RefreshRadius();

    static inline Ref<TeamController> instance_;
    Ref<Camera> mainCamera;
    bool gameOver_ = false;
    float referenceWidthResolution = 720.0f;
    float referenceHeightResolution = 1280.0f;
    Vec3 moveDirection_{0.0f};
    float controlRadiusInPixels_ = 0.0f;
    Ref<Rigidbody> rb;
    float angle_ = 0.0f;
    Ref<TeamManager> roster_;
    SubscriptionId teamDeathSubscription_ = 0;
    bool duplicate_ = false;
};

} // namespace rs
