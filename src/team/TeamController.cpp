/*
 * Steers the squad's centre from the first touch on the screen. Update turns the touch into a
 * direction and a 0 to 1 deflection; FixedUpdate turns those into a heading and a step, which is
 * clipped against walls and then held on the navigation field. Members read the heading and the
 * deflection for their own turning and animation. Awake claims the single instance, and Start
 * connects the joystick and the roster's death event. Ending the game stops both the input and the
 * movement.
 */
#include "team/TeamController.h"

#include "platform/core/Callbacks.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "team/CameraFollow.h"
#include "team/CharacterAnimationScript.h"
#include "team/DeathCameraController.h"
#include "team/JoystickUI.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

namespace rs {

namespace {

// The battle screen controller lives in another folder; it is reached by its registered name.
GameObject* FindBattleScreen(World& world) {
    // The first match in root order wins. With none the result is null, and the caller skips the
    // tutorial call.
    for (GameObject* root : world.Roots()) {
        if (root == nullptr || root->IsTemplate()) {
            continue;
        }
        for (Component* c : root->GetComponentsInChildren<Component>(true)) {
            if (c->Type() != nullptr && c->Type()->name == "UIManager") {
                return &c->gameObject();
            }
        }
    }
    return nullptr;
}

} // namespace

// A factor of zero or less leaves the radius unscaled.
float TeamController::RadiusInPixels(float radius, float canvasScaleFactor) {
    return canvasScaleFactor > 0.0f ? radius * canvasScaleFactor : radius;
}

// The joystick's own scale replaces the height ratio when there is a joystick. Without one, a 1920
// pixel high screen against a reference of 1280 gives 1.5, so a controlRadius of 40 becomes 60
// pixels.
void TeamController::RefreshRadius() {
    float factor = referenceHeightResolution > 0.0f
                       ? static_cast<float>(Screen::height()) / referenceHeightResolution
                       : 1.0f;
    if (JoystickUI* stick = joystick.Get()) {
        factor = stick->RefreshScaleFactor().x;
    }
    controlRadiusInPixels_ = RadiusInPixels(controlRadius, factor);
}

// The angle between two vectors has no side, so a direction with negative x is mirrored into the
// upper half of the circle: with forward along +z, (1, 0, 0) gives 90 and (-1, 0, 0) gives 270.
float TeamController::HeadingOf(const Vec3& forward, const Vec3& moveDirection) {
    const float unsignedAngle = math::Angle(forward, moveDirection);
    return moveDirection.x < 0.0f ? 360.0f - unsignedAngle : unsignedAngle;
}

void TeamController::Awake() {
    if (TeamController* live = instance_.Get(); live != nullptr && live != this) {
        // Start checks this flag, so a duplicate neither sets up the joystick nor subscribes to
        // the roster.
        duplicate_ = true;
        gameObject().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    Camera* camera = Camera::main();
    mainCamera = camera;
    rb = GetComponent<Rigidbody>();
    if (camera != nullptr) {
        if (auto* follow = camera->GetComponent<CameraFollow>()) {
            if (DeathCameraController* free = follow->deathCameraController.Get()) {
                free->SetEnabled(false);
            }
        }
    }
    RefreshRadius();
    if (camera != nullptr) {
        const Vec3 f = camera->forward();
        // Flattened to the ground plane, so the camera's downward tilt does not enter the heading
        // angle.
        worldFowardDirection = Vec3{f.x, 0.0f, f.z};
    }
}

void TeamController::Start() {
    if (duplicate_) {
        return;
    }
    if (joystick == nullptr) {
        joystick = JoystickUI::OfBattleScreen(gameObject().world());
    }
    // Repeated after Awake because the joystick may only have been found just now, and its scale
    // takes precedence.
    RefreshRadius();
    if (Camera* camera = mainCamera.Get()) {
        if (auto* free = camera->GetComponent<DeathCameraController>()) {
            free->refRadiusInPixels = controlRadius;
            free->controlRadiusInPixels = controlRadiusInPixels_;
        }
    }
    if (JoystickUI* stick = joystick.Get()) {
        stick->SetUpJoystick(controlRadius);
    } else {
        Log::Error(gameObject().Path() + ": TeamController found no joystick (battle screen \"Joystick\")");
    }
    if (TeamManager* team = TeamManager::instance()) {
        // Kept so that OnDestroy unsubscribes from the same roster it subscribed to, whatever the
        // current instance is by then.
        roster_ = team;
        teamDeathSubscription_ = team->OnAllMembersDied.Subscribe(*this, [this] { OnTeamDeath(); });
    }
}

void TeamController::ShowJoystick(bool show) {
    if (JoystickUI* stick = joystick.Get()) {
        stick->gameObject().SetActive(show);
    }
}

// Only touch 0 steers. Direction and deflection keep their values between events, so a finger held
// still keeps the squad running.
void TeamController::Update() {
    if (gameOver_ || Input::touchCount() == 0) {
        return;
    }
    const Touch touch = Input::GetTouch(0);
    const Vec2 p = touch.position;
    switch (touch.phase) {
    case TouchPhase::Began: {
        RefreshRadius(); // the window may have changed size since the last touch
        circleCenter = Vec3{p.x, p.y, 0.0f};
        if (!touchWas) {
            if (GameObject* screen = FindBattleScreen(gameObject().world())) {
                InvokeOperation(*screen, "UIManager", "HideInfinityTutor", {});
            }
            touchWas = true;
        }
        ShowJoystick(true);
        if (JoystickUI* stick = joystick.Get()) {
            stick->UpdatePositions(Vec2{circleCenter}, circleCenter);
        }
        break;
    }
    case TouchPhase::Ended:
    case TouchPhase::Canceled: // the system took the touch (a call, a gesture): it ends as a release
        // moveDirection_ is left alone on release: the squad stops but keeps its last heading
        // instead of swinging round.
        fingerDirection = Vec3{0.0f};
        moveCoef = 0.0f;
        ShowJoystick(false);
        break;
    case TouchPhase::Moved: {
        const Vec3 d{p.x - circleCenter.x, p.y - circleCenter.y, 0.0f - circleCenter.z};
        const float distance = glm::length(d);
        fingerDirection = math::Normalized(d);
        // Screen up becomes world +z and screen right becomes world +x.
        moveDirection_ = Vec3{fingerDirection.x, 0.0f, fingerDirection.y};
        // With a radius of 60 pixels, a drag of 30 gives 0.5 and a drag of 90 is capped at 1. The
        // knob below is placed with the capped value, so it stays within the circle while the
        // finger goes beyond it.
        moveCoef = controlRadiusInPixels_ > 0.0f ? math::Clamp01(distance / controlRadiusInPixels_) : 1.0f;
        if (JoystickUI* stick = joystick.Get()) {
            stick->UpdatePositions(Vec2{circleCenter},
                                   circleCenter + fingerDirection * moveCoef * controlRadiusInPixels_);
        }
        break;
    }
    case TouchPhase::Stationary:
        break;
    }
}

Vec3 TeamController::ClipAgainstWalls(const Vec3& position, const Vec3& step) {
    // The squad's centre is a kinematic body and would glide through walls, taking the follow points
    // (and so the members) with it. Level walls and crates are solid colliders on the "Default" and
    // "Props" layers: the step slides along the first one it would come within reach of.
    const float length = glm::length(step);
    // Also keeps the division by length below away from zero.
    if (length < 1e-6f) {
        return step;
    }
    const Engine* engine = Engine::Current();
    const uint32_t walls =
        engine ? static_cast<uint32_t>(engine->project().LayerMask({"Default", "Props"})) : 1u;
    RaycastHit hit;
    const Vec3 origin = position + Vec3{0.0f, 0.5f, 0.0f};
    // The ray looks kWallReach beyond the step, so the centre starts sliding before it touches the
    // wall.
    if (!Physics::Raycast(origin, step / length, hit, length + kWallReach, walls, false)) {
        return step;
    }
    // Flattened so that a sloping face cannot push the step up or down.
    Vec3 normal{hit.normal.x, 0.0f, hit.normal.z};
    normal = math::Normalized(normal);
    // Only the part of the step that goes into the wall is removed. A step of (0.1, 0, 0.1)
    // against normal (-1, 0, 0) has into = -0.1 and becomes (0, 0, 0.1). A step leading away from
    // the wall passes unchanged.
    const float into = glm::dot(step, normal);
    return into < 0.0f ? step - normal * into : step;
}

// Where the navigation query gives no result, the wanted position is returned unchanged. Squad
// members use this for their own steps too.
Vec3 TeamController::HoldOnField(const Vec3& from, const Vec3& to) {
    const std::optional<Vec3> held = NavMesh::MoveAlongSurface(from, to, kFieldReach);
    return held ? *held : to;
}

void TeamController::FixedUpdate() {
    angle_ = HeadingOf(worldFowardDirection, moveDirection_);
    // At half deflection, a maxSpeed of 6 and a physics step of 0.02 s, the step is 0.06 units
    // long.
    const Vec3 step = ClipAgainstWalls(transform().position(),
                                       moveDirection_ * moveCoef * maxSpeed * Time::fixedDeltaTime());
    // The wall clip keeps the centre a little off the walls it meets head on; the field holds it
    // at corners, at gaps between rails and at the field's open edge, where the clip alone let the
    // whole formation run off the map.
    if (Rigidbody* body = rb.Get()) {
        // Leftover velocity, from a contact for example, would otherwise add to the move.
        body->SetVelocity(Vec3{0.0f});
        body->SetAngularVelocity(Vec3{0.0f});
        body->MovePosition(HoldOnField(body->position(), body->position() + step));
    } else {
        transform().SetPosition(HoldOnField(transform().position(), transform().position() + step));
    }
}

void TeamController::SetGameOver(bool value) {
    if (value) {
        gameObject().SetTag("Untagged");
        ShowJoystick(false);
        // Update ignores touches once the game is over, so the finger's release would never zero
        // this and the centre would run on.
        moveCoef = 0.0f;
    } else {
        gameObject().SetTag("Player");
    }
    // Clearing the flag does not bring the joystick back; the next touch does.
    gameOver_ = value;
}

void TeamController::OnTeamDeath() {
    SetGameOver(true);
}

void TeamController::OnWin() {
    // Comes before the roster check, so control ends even in a scene without a roster.
    SetGameOver(true);
    TeamManager* team = TeamManager::instance();
    if (team == nullptr) {
        return;
    }
    for (const Ref<Transform>& member : team->TeamMemberTransforms()) {
        Transform* t = member.Get();
        auto* controller = t != nullptr ? t->gameObject().GetComponent<PlayerController>() : nullptr;
        if (controller == nullptr) {
            continue;
        }
        if (CharacterAnimationScript* animation = controller->animationScript.Get()) {
            animation->Dance();
        }
        controller->HideHealthBar();
    }
}

void TeamController::OnDestroy() {
    // The roster may be gone before this object, and a duplicate never subscribed; both cases skip
    // the call.
    if (TeamManager* team = roster_.Get(); team != nullptr && teamDeathSubscription_ != 0) {
        team->OnAllMembersDied.Unsubscribe(teamDeathSubscription_);
    }
    teamDeathSubscription_ = 0;
}

void TeamController::Register(TypeBuilder<TeamController>& type) {
    type.Field("maxSpeed", &TeamController::maxSpeed,
               "The squad's speed at full joystick deflection, metres per second; 5 to 10 (the levels use 5 "
               "to 8).",
               {0})
        .Field("referenceWidthResolution", &TeamController::referenceWidthResolution,
               "Width of the reference screen, pixels (720).", {1})
        .Field("referenceHeightResolution", &TeamController::referenceHeightResolution,
               "Height of the reference screen, pixels (1280).", {1})
        .Field("controlRadius", &TeamController::controlRadius,
               "Joystick radius: pixels of the 720 × 1280 screen for full deflection; 15 to 80.", {1})
        .Field("joystick", &TeamController::joystick,
               "The on-screen joystick (\"Canvas/Joystick\", component JoystickUI).")
        .Operation("SetGameOver", &TeamController::SetGameOver)
        .Operation("OnTeamDeath", &TeamController::OnTeamDeath)
        .Operation("OnWin", &TeamController::OnWin);
}

} // namespace rs
