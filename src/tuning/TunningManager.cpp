/*
 * Copies live game values into sliders, lets them be edited while the game is paused, and writes
 * them back when the bomb or camera page closes. FindPlayer is the entry point: once an object
 * named "Player" exists, it stores the references and InitSliders fills the pages from the weapon,
 * the bomb settings, the collider and the camera. Moving a slider only refreshes its label through
 * the matching Changed method. Separately, PlayerControllerOld pushes its readings in through
 * UpdateDebugInfo, and OnApplicationQuit puts the remembered friction back.
 */
#include "tuning/TunningManager.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiText.h"
#include "team/BaseCharacter.h"
#include "team/CameraFollow.h"
#include "weapons/BaseWeapon.h"
#include "weapons/launcher/Bomb.h"

#include <charconv>
#include <cstdio>

namespace rs {

namespace {
// An unset reference is skipped, so a panel with only some of its pages or buttons wired still
// opens and closes.
void Show(const Ref<GameObject>& object, bool visible) {
    if (GameObject* o = object.Get()) {
        o->SetActive(visible);
    }
}
// A change made here can notify like a drag by the user, which leads to the Changed methods; these
// only write labels, so filling the sliders does not write back into the game.
void SetSlider(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.Get()) {
        s->SetValue(value);
    }
}
} // namespace

// The operation strings repeat the method names exactly, including the lower-case first letter of
// leadYChanged, leadZChanged and sensitivityChanged. The strings do not follow a renamed method,
// so anything that refers to an operation by name depends on them staying as they are.
void TunningManager::Register(TypeBuilder<TunningManager>& type) {
    type.Field("speed", &TunningManager::speed, "The label that shows the fighter's speed.")
        .Field("maxSpeed", &TunningManager::maxSpeed, "The label that shows the fighter's top speed.")
        .Field("joysticCoef", &TunningManager::joysticCoef, "The label that shows the joystick's deflection.")
        .Field("arrow", &TunningManager::arrow, "The arrow that shows the fighter's heading.")
        .Field("playerPhysicsMat", &TunningManager::playerPhysicsMat,
               "The fighter's physics material, whose friction the friction slider shows.")
        .Field("settingsUI", &TunningManager::settingsUI, "The movement page.")
        .Field("openSettingsButton", &TunningManager::openSettingsButton,
               "The button that opens the movement page.")
        .Field("maxSpeedSlider", &TunningManager::maxSpeedSlider, "The movement page's top speed slider.")
        .Field("maxSpeedText", &TunningManager::maxSpeedText,
               "The label that shows the top speed slider's value.")
        .Field("controlRadiusSlider", &TunningManager::controlRadiusSlider,
               "The movement page's joystick radius slider.")
        .Field("controlRadiusText", &TunningManager::controlRadiusText,
               "The label that shows the joystick radius slider's value.")
        .Field("accelerationSlider", &TunningManager::accelerationSlider,
               "The movement page's acceleration slider.")
        .Field("accelerationText", &TunningManager::accelerationText,
               "The label that shows the acceleration slider's value.")
        .Field("frictionSlider", &TunningManager::frictionSlider, "The movement page's friction slider.")
        .Field("frictionText", &TunningManager::frictionText,
               "The label that shows the friction slider's value.")
        .Field("bombSettingsUI", &TunningManager::bombSettingsUI, "The bomb page.")
        .Field("openBombSettingsButton", &TunningManager::openBombSettingsButton,
               "The button that opens the bomb page.")
        .Field("cameraSettingsUI", &TunningManager::cameraSettingsUI, "The camera page.")
        .Field("openCameraSettingsButton", &TunningManager::openCameraSettingsButton,
               "The button that opens the camera page.")
        .Field("yOffsetSlider", &TunningManager::yOffsetSlider, "The camera page's height offset slider.")
        .Field("yOffsetText", &TunningManager::yOffsetText,
               "The label that shows the height offset slider's value.")
        .Field("zOffsetSlider", &TunningManager::zOffsetSlider, "The camera page's distance offset slider.")
        .Field("zOffsetText", &TunningManager::zOffsetText,
               "The label that shows the distance offset slider's value.")
        .Field("leadYDistanceSlider", &TunningManager::leadYDistanceSlider,
               "The camera page's lead height slider.")
        .Field("leadYDistanceText", &TunningManager::leadYDistanceText,
               "The label that shows the lead height slider's value.")
        .Field("leadZDistanceSlider", &TunningManager::leadZDistanceSlider,
               "The camera page's lead distance slider.")
        .Field("leadZDistanceText", &TunningManager::leadZDistanceText,
               "The label that shows the lead distance slider's value.")
        .Field("sensitivitySlider", &TunningManager::sensitivitySlider,
               "The camera page's follow sensitivity slider.")
        .Field("sensitivityText", &TunningManager::sensitivityText,
               "The label that shows the follow sensitivity slider's value.")
        .Field("explosionRadiusSlider", &TunningManager::explosionRadiusSlider,
               "The bomb page's explosion radius slider.")
        .Field("explosionRadiusText", &TunningManager::explosionRadiusText,
               "The label that shows the explosion radius slider's value.")
        .Field("explosionForceSlider", &TunningManager::explosionForceSlider,
               "The bomb page's explosion force slider.")
        .Field("explosionForceText", &TunningManager::explosionForceText,
               "The label that shows the explosion force slider's value.")
        .Field("bombGravityScaleSlider", &TunningManager::bombGravityScaleSlider,
               "The bomb page's bomb gravity slider.")
        .Field("bombGravityScaleText", &TunningManager::bombGravityScaleText,
               "The label that shows the bomb gravity slider's value.")
        .Field("throwAngleSlider", &TunningManager::throwAngleSlider, "The bomb page's throw angle slider.")
        .Field("throwAngleText", &TunningManager::throwAngleText,
               "The label that shows the throw angle slider's value.")
        .Field("throwPowerSlider", &TunningManager::throwPowerSlider, "The bomb page's throw power slider.")
        .Field("throwPowerText", &TunningManager::throwPowerText,
               "The label that shows the throw power slider's value.")
        .Operation("OpenSettings", &TunningManager::OpenSettings)
        .Operation("OpenBombSettings", &TunningManager::OpenBombSettings)
        .Operation("OpenCameraSettings", &TunningManager::OpenCameraSettings)
        .Operation("CloseSettings", &TunningManager::CloseSettings)
        .Operation("CloseBombSettings", &TunningManager::CloseBombSettings)
        .Operation("CloseCameraSettings", &TunningManager::CloseCameraSettings)
        .Operation("FrictionChanged", &TunningManager::FrictionChanged)
        .Operation("AccelerationChanged", &TunningManager::AccelerationChanged)
        .Operation("ControlRadiusChanged", &TunningManager::ControlRadiusChanged)
        .Operation("MaxSpeedChanged", &TunningManager::MaxSpeedChanged)
        .Operation("ExpRadChanged", &TunningManager::ExpRadChanged)
        .Operation("ExpForceChanged", &TunningManager::ExpForceChanged)
        .Operation("BombGravityChanged", &TunningManager::BombGravityChanged)
        .Operation("ThrowAngleChanged", &TunningManager::ThrowAngleChanged)
        .Operation("ThrowPowerChanged", &TunningManager::ThrowPowerChanged)
        .Operation("YOffsetChanged", &TunningManager::YOffsetChanged)
        .Operation("ZOffsetChanged", &TunningManager::ZOffsetChanged)
        .Operation("leadYChanged", &TunningManager::leadYChanged)
        .Operation("leadZChanged", &TunningManager::leadZChanged)
        .Operation("sensitivityChanged", &TunningManager::sensitivityChanged);
}

std::string TunningManager::FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars adds no terminating zero, so the end of the text has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// Keeps two decimals even for whole numbers, so 15 gives "15.00" and 3.14159 gives "3.14". The
// largest float needs 39 digits before the point, which with sign, decimals and terminator still
// fits in 64 characters.
std::string TunningManager::FixedText(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

// Reads the value back from the slider, so the label shows what the slider really holds and not
// what was asked of it. Nothing happens unless both references are set.
void TunningManager::ShowValue(const Ref<Slider>& slider, const Ref<UiText>& label) {
    if (slider && label) {
        label->text = FloatText(slider->value());
    }
}

void TunningManager::Start() {
    FindPlayer();
}

void TunningManager::Update() {
    // Repeats the search each frame while there is no player, which covers a fighter created after
    // this panel's Start. Once playerGo_ is set the lookup by name stops; if the reference becomes
    // empty, it starts again.
    if (!playerGo_) {
        FindPlayer();
    }
}

// Returns false and leaves the stored references alone when there is no such object. On success
// the sliders are filled again from the new player, so slider edits not yet written back are
// overwritten where a live value exists.
bool TunningManager::FindPlayer() {
    GameObject* player = gameObject().world().Find("Player");
    if (player == nullptr) {
        return false;
    }
    playerGo_ = player;
    // Asks for the base class, so any controller derived from BaseCharacter will do,
    // PlayerControllerOld among them. The result may be null, which InitSliders allows for.
    playerController_ = player->GetComponent<BaseCharacter>();
    InitSliders();
    return true;
}

// Order matters here: the collider and the weapon are resolved first, then the sliders that depend
// on them are set, and the labels come last so that they show the final values. Each source is
// optional, and a missing one leaves its sliders as they were.
void TunningManager::InitSliders() {
    Camera* camera = Camera::main();
    cameraController_ = camera ? camera->GetComponent<CameraFollow>() : nullptr;

    // A collider assigned beforehand takes precedence; the player's own is only the fallback.
    if (!playerPhysicsMat && playerGo_) {
        playerPhysicsMat = playerGo_->GetComponent<Collider>();
    }
    if (Collider* material = playerPhysicsMat.Get()) {
        SetSlider(frictionSlider, material->material().dynamicFriction);
    }
    // The explosion values are static members of Bomb, shared by all bombs, so these two sliders
    // need neither a player nor a weapon.
    SetSlider(explosionRadiusSlider, Bomb::explosionRadius);
    SetSlider(explosionForceSlider, Bomb::explosionForce);
    weaponManager_ = playerController_ ? playerController_->weapon.Get() : nullptr;
    // Falls back to a search of the player's children when the character has no weapon set or
    // there is no BaseCharacter at all.
    if (!weaponManager_ && playerGo_) {
        weaponManager_ = playerGo_->GetComponentInChildren<BaseWeapon>();
    }
    if (BaseWeapon* gun = weaponManager_.Get()) {
        SetSlider(throwPowerSlider, gun->ammoSpeed);
    }
    if (Collider* material = playerPhysicsMat.Get()) {
        // Remembers the friction for OnApplicationQuit. The flag is needed because 0 is a valid
        // friction and could not mark a value that was never read.
        defaultDynamicFrictionValue_ = material->material().dynamicFriction;
        frictionFound_ = true;
    }
    if (CameraFollow* follow = cameraController_.Get()) {
        SetSlider(yOffsetSlider, follow->offset.y);
        SetSlider(zOffsetSlider, follow->offset.z);
        SetSlider(leadYDistanceSlider, follow->maxLeadYDistance);
        SetSlider(leadZDistanceSlider, follow->maxLeadZDistance);
        SetSlider(sensitivitySlider, follow->followSensitivity);
    }
    // A slider already at its value does not notify: show every value once.
    const std::pair<const Ref<Slider>*, const Ref<UiText>*> pairs[] = {
        {&maxSpeedSlider, &maxSpeedText},
        {&controlRadiusSlider, &controlRadiusText},
        {&accelerationSlider, &accelerationText},
        {&frictionSlider, &frictionText},
        {&yOffsetSlider, &yOffsetText},
        {&zOffsetSlider, &zOffsetText},
        {&leadYDistanceSlider, &leadYDistanceText},
        {&leadZDistanceSlider, &leadZDistanceText},
        {&sensitivitySlider, &sensitivityText},
        {&explosionRadiusSlider, &explosionRadiusText},
        {&explosionForceSlider, &explosionForceText},
        {&bombGravityScaleSlider, &bombGravityScaleText},
        {&throwAngleSlider, &throwAngleText},
        {&throwPowerSlider, &throwPowerText}};
    // The table holds pointers to the member references, so this loop reads the members
    // themselves. Five of the sliders (top speed, joystick radius, acceleration, bomb gravity and
    // throw angle) get no value above, and their labels show what the sliders already hold.
    for (const auto& [slider, label] : pairs) {
        ShowValue(*slider, *label);
    }
}

void TunningManager::OpenSettings() {
    // A time scale of 0 halts scaled game time while the page is open. Hiding both buttons keeps
    // the movement and bomb pages from being opened on top of each other.
    Time::SetTimeScale(0.0f);
    Show(settingsUI, true);
    Show(openSettingsButton, false);
    Show(openBombSettingsButton, false);
}

void TunningManager::OpenBombSettings() {
    // Pausing also means that bombs in flight do not advance while their settings are being
    // edited.
    Time::SetTimeScale(0.0f);
    Show(bombSettingsUI, true);
    Show(openSettingsButton, false);
    Show(openBombSettingsButton, false);
}

void TunningManager::OpenCameraSettings() {
    // Hides the buttons of all three pages, and CloseCameraSettings shows all three again.
    Time::SetTimeScale(0.0f);
    Show(cameraSettingsUI, true);
    Show(openCameraSettingsButton, false);
    Show(openSettingsButton, false);
    Show(openBombSettingsButton, false);
}

void TunningManager::CloseSettings() {
    // Sets normal speed outright; a different time scale in force before the page was opened is
    // not brought back.
    Time::SetTimeScale(1.0f);
    Show(settingsUI, false);
    Show(openBombSettingsButton, true);
    Show(openSettingsButton, true);
}

// This is where the bomb page takes effect: until it is closed, dragging its sliders changes only
// labels. A missing slider leaves its setting as it was.
void TunningManager::CloseBombSettings() {
    if (Slider* s = explosionForceSlider.Get()) {
        Bomb::explosionForce = s->value();
    }
    if (Slider* s = explosionRadiusSlider.Get()) {
        Bomb::explosionRadius = s->value();
    }
    BaseWeapon* gun = weaponManager_.Get();
    // Needs both the slider and a weapon, since ammoSpeed belongs to one particular gun, unlike
    // the static explosion values.
    if (Slider* s = throwPowerSlider.Get(); s && gun) {
        gun->ammoSpeed = s->value();
    }
    // Time resumes only after the values are stored, so the running game picks up with the new
    // settings.
    Time::SetTimeScale(1.0f);
    Show(bombSettingsUI, false);
    Show(openBombSettingsButton, true);
    Show(openSettingsButton, true);
}

// Writes the five camera sliders into CameraFollow, each on its own, so an unset slider keeps the
// old value. InitSliders read the same five fields, so closing the page without touching a slider
// writes back what that slider already held.
void TunningManager::CloseCameraSettings() {
    if (CameraFollow* follow = cameraController_.Get()) {
        if (Slider* s = yOffsetSlider.Get()) {
            follow->offset.y = s->value();
        }
        if (Slider* s = zOffsetSlider.Get()) {
            follow->offset.z = s->value();
        }
        if (Slider* s = leadYDistanceSlider.Get()) {
            follow->maxLeadYDistance = s->value();
        }
        if (Slider* s = leadZDistanceSlider.Get()) {
            follow->maxLeadZDistance = s->value();
        }
        if (Slider* s = sensitivitySlider.Get()) {
            follow->followSensitivity = s->value();
        }
    }
    // Stands outside the CameraFollow check, so the page closes and the game resumes even when the
    // main camera has no such component.
    Time::SetTimeScale(1.0f);
    Show(cameraSettingsUI, false);
    Show(openCameraSettingsButton, true);
    Show(openSettingsButton, true);
    Show(openBombSettingsButton, true);
}

// Like the other Changed methods, this ignores the value passed in and lets ShowValue read the
// slider, so label and slider cannot disagree. The collider's friction is not touched.
void TunningManager::FrictionChanged(float) {
    ShowValue(frictionSlider, frictionText);
}
void TunningManager::AccelerationChanged(float) {
    ShowValue(accelerationSlider, accelerationText);
}
void TunningManager::ControlRadiusChanged(float) {
    ShowValue(controlRadiusSlider, controlRadiusText);
}
void TunningManager::MaxSpeedChanged(float) {
    ShowValue(maxSpeedSlider, maxSpeedText);
}
// Bomb::explosionRadius keeps its old value until CloseBombSettings; the same holds for the force
// in ExpForceChanged.
void TunningManager::ExpRadChanged(float) {
    ShowValue(explosionRadiusSlider, explosionRadiusText);
}
void TunningManager::ExpForceChanged(float) {
    ShowValue(explosionForceSlider, explosionForceText);
}
void TunningManager::BombGravityChanged(float) {
    ShowValue(bombGravityScaleSlider, bombGravityScaleText);
}
void TunningManager::ThrowAngleChanged(float) {
    ShowValue(throwAngleSlider, throwAngleText);
}
// The gun's ammoSpeed follows only in CloseBombSettings.
void TunningManager::ThrowPowerChanged(float) {
    ShowValue(throwPowerSlider, throwPowerText);
}
// As with the other four camera sliders, the view does not move during the drag, because
// CameraFollow gets the new value only when the page closes.
void TunningManager::YOffsetChanged(float) {
    ShowValue(yOffsetSlider, yOffsetText);
}
void TunningManager::ZOffsetChanged(float) {
    ShowValue(zOffsetSlider, zOffsetText);
}
void TunningManager::leadYChanged(float) {
    ShowValue(leadYDistanceSlider, leadYDistanceText);
}
void TunningManager::leadZChanged(float) {
    ShowValue(leadZDistanceSlider, leadZDistanceText);
}
void TunningManager::sensitivityChanged(float) {
    ShowValue(sensitivitySlider, sensitivityText);
}

// PlayerControllerOld calls this at the end of every physics step with its full speed, vertical
// part included, its moveCoef and its heading in degrees. Each readout is optional, so a panel
// with only some of them wired still works.
void TunningManager::UpdateDebugInfo(float velocity, float accelerationCoef, float angle) {
    if (UiText* label = speed.Get()) {
        label->text = "Скорость: " + FixedText(velocity);
    }
    if (UiText* label = joysticCoef.Get()) {
        label->text = "Коэф ускорения: " + FixedText(accelerationCoef);
    }
    if (RectTransform* pointer = arrow.Get()) {
        // The arrow's length follows the deflection: at 0.5 it is half as long, and at 0 it
        // shrinks to nothing.
        pointer->transform().SetLocalScale(Vec3{1.0f, accelerationCoef, 0.0f});
        // The heading grows clockwise seen from above, 90 being to the right, and the interface
        // gets it with the sign flipped: a heading of 90 is passed as -90.
        pointer->SetRotation(-angle);
    }
}

void TunningManager::OnApplicationQuit() {
    if (Collider* material = playerPhysicsMat.Get(); material && frictionFound_) {
        // Works on a copy of the current material and changes one field, so its other properties
        // go back as they are. Without a friction read earlier in InitSliders nothing is written,
        // which keeps an unread default from reaching the collider.
        PhysicsMaterial restored = material->material();
        restored.dynamicFriction = defaultDynamicFrictionValue_;
        material->SetMaterial(restored);
    }
}

} // namespace rs
