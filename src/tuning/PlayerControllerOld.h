#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "team/BaseCharacter.h"

#include <utility>
#include <vector>

namespace rs {

class Camera;
class JoystickUI;
class TunningManager;
class UiImage;
class WeaponManager;

// The earlier controller of a single player fighter armed with the rocket launcher. Every frame it
// keeps or picks a target (the nearest "Bot" collider within fireRadius; a target that left the
// range stays the target while no other bot is in range), turns towards it by spherical
// interpolation (frame time × aimSpeed) and fires the launcher once its Euler angles are within 10
// degrees of the look rotation; the cooldown ring shows cooldownTimer / shootCooldown, in the ready
// colour at 1. Every physics step it caps the horizontal speed at maxSpeed (vertical speed kept,
// the panel's maxSpeed label red when capped, blue otherwise), accelerates by moveDirection ×
// moveCoef × deltaSpeedChange, turns to its heading while it has no target in range and reports to
// the tuning panel. On death the free camera takes over and the object is removed 2 s later.
//
// Requires the tuning panel (TunningManager on "Canvas"); without it the steps run but report to
// nobody (an error is logged once at creation).
class PlayerControllerOld : public BaseCharacter {
public:
    float controlRadius = 20.0f;
    float aimSpeed = 20.0f;
    float fireRadius = 30.0f;
    Ref<WeaponManager> weaponManager;
    float deltaSpeedChange = 10.0f;
    float maxSpeed = 15.0f;
    float rotationSpeed = 0.5f;
    float moveCoef = 0.0f;
    Ref<UiImage> cooldownRing;
    Vec4 cooldownReadyColor{0.2f, 0.9f, 0.3f, 1.0f};
    Vec4 cooldownLoadingColor{0.9f, 0.3f, 0.2f, 1.0f};

    static constexpr float kFireAngleTolerance = 10.0f;

    // Recomputes the heading from worldFowardDirection and the move direction, stores and returns it.
    float Angle();
    void ChangeControlRadius(float newRadius);
    // The nearest transform not on `excludeMe`, measured from `sourcePoint` (this fighter when
    // null); strictly nearer wins; (null, infinity) for none.
    std::pair<Transform*, float> GetClosestObject(const std::vector<Transform*>& objects,
                                                  const GameObject* excludeMe = nullptr,
                                                  const Transform* sourcePoint = nullptr) const;

    float controlRadiusInPixels() const { return controlRadiusInPixels_; }
    Vec3 worldFowardDirection() const { return worldFowardDirection_; }
    Vec3 moveDirection() const { return moveDirection_; }
    // The fighter has no touch handling: in the sandbox the joystick (OldPlayerSteering) writes the
    // move direction here and the deflection into moveCoef.
    void SetMoveDirection(const Vec3& direction) { moveDirection_ = direction; }
    Vec3 lastPlayerPos() const { return lastPlayerPos_; }
    GameObject* currentDamageTarget() const { return currentDamageTarget_.Get(); }
    TunningManager* tunningManager() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    static void Register(TypeBuilder<PlayerControllerOld>& type);

private:
    void Attack();
    void OnDeath();
    static float HeadingOf(const Vec3& worldForward, const Vec3& moveDirection);

    float controlRadiusInPixels_ = 0.0f;
    float referenceWidthResolution_ = 720.0f;
    Vec3 moveDirection_{0.0f};
    Vec3 worldFowardDirection_{0.0f, 0.0f, 1.0f};
    Ref<Camera> mainCamera_;
    float angle_ = 0.0f;
    Ref<TunningManager> tunningManager_;
    Ref<JoystickUI> joystick_;
    Vec3 lastPlayerPos_{0.0f};
    Ref<GameObject> currentDamageTarget_;
    SubscriptionId deathSubscription_ = 0;
};

} // namespace rs
