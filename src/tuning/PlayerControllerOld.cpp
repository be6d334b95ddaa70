/*
 * Drives one fighter on two clocks: Update aims, fires and refreshes the cooldown ring, while
 * FixedUpdate moves the rigidbody and feeds the tuning panel. Both share currentDamageTarget_,
 * which decides who may turn the fighter: Attack while the target is within fireRadius, the
 * heading code otherwise. Movement input comes from outside through moveDirection_ and moveCoef.
 * Awake finds the panel and camera and subscribes to the death event, Start needs the pixel radius
 * computed there, and OnDeath undoes the live setup.
 */
#include "tuning/PlayerControllerOld.h"

#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiImage.h"
#include "team/CameraFollow.h"
#include "team/DeathCameraController.h"
#include "team/JoystickUI.h"
#include "tuning/TunningManager.h"
#include "weapons/BaseWeapon.h"
#include "weapons/launcher/WeaponManager.h"

#include <glm/geometric.hpp>
#include <limits>

namespace rs {

namespace {
const Vec4 kCappedColor{1.0f, 0.0f, 0.0f, 1.0f};
const Vec4 kFreeColor{0.0f, 0.0f, 1.0f, 1.0f};
} // namespace

void PlayerControllerOld::Register(TypeBuilder<PlayerControllerOld>& type) {
    type.Inherit<BaseCharacter>()
        .Field("controlRadius", &PlayerControllerOld::controlRadius,
               "Joystick radius, pixels of the reference screen for full deflection; 20 to 80.", {1})
        .Field("aimSpeed", &PlayerControllerOld::aimSpeed,
               "How fast the fighter turns to its target: share of the turn per second; 10 to 30.", {0})
        .Field("fireRadius", &PlayerControllerOld::fireRadius,
               "Metres within which the fighter fires; 20 to 45.", {0})
        .Field("weaponManager", &PlayerControllerOld::weaponManager, "The fighter's rocket launcher.")
        .Field("deltaSpeedChange", &PlayerControllerOld::deltaSpeedChange,
               "Speed gained per second towards maxSpeed, metres per second squared; 5 to 20.", {0})
        .Field("maxSpeed", &PlayerControllerOld::maxSpeed,
               "Speed at full deflection, metres per second; 5 to 15.", {0})
        .Field("rotationSpeed", &PlayerControllerOld::rotationSpeed,
               "How fast the fighter turns to its heading: share of the turn per second; 0.5 to 10.", {0})
        .Field("moveCoef", &PlayerControllerOld::moveCoef,
               "The joystick's deflection, 0 to 1; set while playing.", {0, 1})
        .Field("cooldownRing", &PlayerControllerOld::cooldownRing,
               "The ring that shows the launcher's cooldown.")
        .Field("cooldownReadyColor", &PlayerControllerOld::cooldownReadyColor,
               "The ring's colour when the launcher is ready.")
        .Field("cooldownLoadingColor", &PlayerControllerOld::cooldownLoadingColor,
               "The ring's colour while it reloads.")
        .Operation("ChangeControlRadius", &PlayerControllerOld::ChangeControlRadius);
}

// Gives a heading in degrees from an angle that has no sign, taking the side from the world x of
// the move. With worldForward (0, 0, 1), a move to (1, 0, 0) gives 90 and a move to (-1, 0, 0)
// gives 360 - 90 = 270.
float PlayerControllerOld::HeadingOf(const Vec3& worldForward, const Vec3& moveDirection) {
    const float unsignedAngle = math::Angle(worldForward, moveDirection);
    return moveDirection.x < 0.0f ? 360.0f - unsignedAngle : unsignedAngle;
}

float PlayerControllerOld::Angle() {
    angle_ = HeadingOf(worldFowardDirection_, moveDirection_);
    return angle_;
}

// Scales a radius given for a screen 720 pixels wide to the real width: 20 on a 1080 pixel screen
// becomes 30. Both fields have to change together, because the steering reads only the pixel
// value; Awake makes the same conversion for the initial radius.
void PlayerControllerOld::ChangeControlRadius(float newRadius) {
    controlRadius = newRadius;
    controlRadiusInPixels_ = static_cast<float>(Screen::width()) * newRadius / referenceWidthResolution_;
}

void PlayerControllerOld::Awake() {
    if (GameObject* canvas = gameObject().world().Find("Canvas")) {
        tunningManager_ = canvas->GetComponent<TunningManager>();
    }
    if (!tunningManager_) {
        Log::Error("PlayerControllerOld on '" + gameObject().Path() +
                   "': the tuning panel (TunningManager on 'Canvas') is missing");
    }
    deathSubscription_ = on_Death.Subscribe(*this, [this] { OnDeath(); });

    mainCamera_ = Camera::main();
    if (Camera* camera = mainCamera_.Get()) {
        if (auto* follow = camera->GetComponent<CameraFollow>()) {
            if (DeathCameraController* freeCamera = follow->deathCameraController.Get()) {
                // The free camera stays off while the fighter lives; OnDeath switches it on
                // through the same reference.
                freeCamera->SetEnabled(false);
            }
        }
        const Vec3 f = camera->forward();
        // Dropping y lays the view direction on the ground but shortens it: (0, -0.8, 0.6) becomes
        // (0, 0, 0.6). Readers that need a unit vector normalise it themselves, as
        // OldPlayerSteering does.
        worldFowardDirection_ = Vec3{f.x, 0.0f, f.z};
    }
    controlRadiusInPixels_ = controlRadius * static_cast<float>(Screen::width()) / referenceWidthResolution_;
}

void PlayerControllerOld::Start() {
    // The gun sits below the fighter's object, and while a tree is being switched on the engine
    // wakes the root's components before its children count as active: Init finds it from Start on.
    Init();
    if (Camera* camera = mainCamera_.Get()) {
        if (auto* freeCamera = camera->GetComponent<DeathCameraController>()) {
            // Runs after Awake, so controlRadiusInPixels_ is already computed when it is handed
            // over.
            freeCamera->refRadiusInPixels = controlRadius;
            freeCamera->controlRadiusInPixels = controlRadiusInPixels_;
        }
    }
    joystick_ = JoystickUI::OfBattleScreen(gameObject().world());
    if (JoystickUI* stick = joystick_.Get()) {
        stick->SetUpJoystick(controlRadius);
    }
}

void PlayerControllerOld::Update() {
    Attack();
    WeaponManager* launcher = weaponManager.Get();
    UiImage* ring = cooldownRing.Get();
    if (launcher && ring) {
        // A timer of 1.5 with a cooldown of 2 fills the ring to 0.75 and shows the loading colour.
        // A launcher without a cooldown counts as ready, which also avoids a division by zero.
        const float fill =
            launcher->shootCooldown > 0.0f ? launcher->cooldownTimer / launcher->shootCooldown : 1.0f;
        ring->SetFillAmount(fill);
        const Vec4& wanted = ring->fillAmount() < 1.0f ? cooldownLoadingColor : cooldownReadyColor;
        if (ring->color != wanted) {
            ring->color = wanted;
        }
    }
}

// Either aims at the current target or searches for one, never both in a call, so a bot picked at
// the end is first aimed at on the next frame.
void PlayerControllerOld::Attack() {
    const Vec3 position = transform().position();
    if (GameObject* target = currentDamageTarget_.Get();
        target && glm::length(target->transform().position() - position) <= fireRadius) {
        const Quat look = math::LookRotation(target->transform().position() - position, math::kUp);
        // Takes a share of the remaining turn, so the motion slows as it nears the target: at 60
        // frames per second and aimSpeed 20 each frame covers about a third of what is left.
        const Quat turned = math::Slerp(transform().rotation(), look, Time::deltaTime() * aimSpeed);
        transform().SetRotation(turned);
        // The tolerance applies to the length of the difference of all three Euler angles
        // together: differences of 6, 8 and 0 degrees make exactly 10, which does not fire yet.
        if (glm::length(math::EulerAngles(turned) - math::EulerAngles(look)) < kFireAngleTolerance) {
            if (WeaponManager* launcher = weaponManager.Get()) {
                launcher->Fire();
            }
        }
        return;
    }
    std::vector<Transform*> bots;
    for (Collider* c : Physics::OverlapSphere(position, fireRadius)) {
        if (c->CompareTag("Bot")) {
            bots.push_back(&c->transform());
        }
    }
    if (bots.empty()) {
        return;
    }
    // Leaving out the fighter's own object keeps it from targeting itself if its collider is among
    // the hits.
    if (Transform* nearest = GetClosestObject(bots, &gameObject()).first) {
        currentDamageTarget_ = &nearest->gameObject();
    }
}

void PlayerControllerOld::FixedUpdate() {
    // Stored before this step's forces, as the place OnCollisionEnter puts the fighter back to.
    lastPlayerPos_ = transform().position();
    Rigidbody* body = Rb();
    TunningManager* panel = tunningManager_.Get();
    UiText* capLabel = panel ? panel->maxSpeed.Get() : nullptr;
    if (body != nullptr) {
        const Vec3 velocity = body->velocity();
        const Vec3 horizontal{velocity.x, 0.0f, velocity.z};
        if (glm::length(horizontal) > maxSpeed) {
            // Only the horizontal part is scaled, so falling is not slowed: with maxSpeed 15,
            // velocity (12, -3, 16) has a horizontal speed of 20 and becomes (9, -3, 12).
            body->SetVelocity(math::Normalized(horizontal) * maxSpeed + Vec3{0.0f, velocity.y, 0.0f});
            if (capLabel) {
                capLabel->color = kCappedColor;
            }
        } else if (capLabel && capLabel->color != kFreeColor) {
            capLabel->color = kFreeColor;
        }
    }
    angle_ = HeadingOf(worldFowardDirection_, moveDirection_);
    if (body != nullptr) {
        // The push comes after the cap, so the speed can exceed maxSpeed by one step's gain until
        // the next step trims it. A deflection of 0.5 with deltaSpeedChange 10 asks for 5 metres
        // per second squared.
        body->AddForce(moveDirection_ * moveCoef * deltaSpeedChange, ForceMode::Acceleration);
        GameObject* target = currentDamageTarget_.Get();
        // Uses the same range test as Attack, so the two do not turn the fighter against each
        // other.
        if (!target || glm::length(target->transform().position() - transform().position()) > fireRadius) {
            const Quat current = body->rotation();
            // Keeps the current pitch, sets the yaw to the heading and clears the roll.
            const Quat heading = math::Euler(math::EulerAngles(current).x, angle_, 0.0f);
            // The share is not clamped: rotationSpeed 0.5 over a 0.02 s step gives 0.01, but a
            // product above 1 would overshoot the heading.
            body->MoveRotation(math::LerpUnclamped(current, heading, rotationSpeed * Time::deltaTime()));
        }
    }
    if (panel != nullptr) {
        panel->UpdateDebugInfo(body ? glm::length(body->velocity()) : 0.0f, moveCoef, angle_);
    }
}

void PlayerControllerOld::OnCollisionEnter(const Collision& /*collision*/) {
    const Vec3 position = transform().position();
    // A contact at exactly x = 0 and z = 0 is treated as an unwanted jump to the origin; height is
    // ignored in the test.
    if (position.x == 0.0f && position.z == 0.0f) {
        Log::Info("teleportation fix has occured");
        transform().SetPosition(lastPlayerPos_);
    }
}

void PlayerControllerOld::OnDeath() {
    if (Camera* camera = mainCamera_.Get()) {
        if (auto* follow = camera->GetComponent<CameraFollow>()) {
            if (DeathCameraController* freeCamera = follow->deathCameraController.Get()) {
                freeCamera->SetEnabled(true);
            }
        }
    }
    // With a UIManager the joystick is hidden through it; the direct switch-off serves scenes that
    // have none.
    if (UIManager* screens = UIManager::instance()) {
        screens->HideJoystic();
    } else if (JoystickUI* stick = joystick_.Get()) {
        stick->gameObject().SetActive(false);
    }
    if (WeaponManager* launcher = weaponManager.Get()) {
        launcher->SetEnabled(false);
    }
    gameObject().world().Destroy(&gameObject(), 2.0f);
    if (Rigidbody* body = Rb()) {
        // The object remains for 2 s after death, and a kinematic body is not pushed around by
        // forces in that time.
        body->SetIsKinematic(true);
    }
    // Stops this controller's frame and physics steps, and is also what OldPlayerSteering checks
    // to hide its joystick.
    SetEnabled(false);
}

void PlayerControllerOld::OnDestroy() {
    // An id of 0 means there is no subscription, so clearing it makes a repeated call do nothing.
    if (deathSubscription_ != 0) {
        on_Death.Unsubscribe(deathSubscription_);
        deathSubscription_ = 0;
    }
}

std::pair<Transform*, float> PlayerControllerOld::GetClosestObject(const std::vector<Transform*>& objects,
                                                                   const GameObject* excludeMe,
                                                                   const Transform* sourcePoint) const {
    const Vec3 from = sourcePoint ? sourcePoint->position() : transform().position();
    Transform* best = nullptr;
    // Starting at infinity lets the first usable entry win, and a tie keeps the earlier one:
    // distances 7, 4, 4 return the second entry.
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Transform* t : objects) {
        if (t == nullptr || (excludeMe && &t->gameObject() == excludeMe)) {
            continue;
        }
        const float d = glm::length(t->position() - from);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return {best, bestDistance};
}

} // namespace rs

namespace rs {

TunningManager* PlayerControllerOld::tunningManager() const {
    return tunningManager_.Get();
}

} // namespace rs
