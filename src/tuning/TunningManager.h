#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

class BaseCharacter;
class BaseWeapon;
class CameraFollow;
class Collider;
class RectTransform;
class Slider;
class UiText;

// The developer tuning panel on the screen canvas ("Canvas"). Three pages, each opened by its button
// and pausing the game (time scale 0) while open: movement (display only), bombs and the player's
// gun, and the follow camera. Every slider's value-changed operation shows the slider's value in its
// label; closing the bomb page writes explosion radius and force into Bomb's shared values and the
// throw power into the fighter's gun (ammoSpeed); closing the camera page writes offset y and z,
// maxLeadYDistance, maxLeadZDistance and followSensitivity into the main camera's CameraFollow.
// Closing a page always resumes at time scale 1, even when part of what it writes to is missing.
//
// The sliders take their first values once an object named "Player" exists (looked for when the
// panel starts and every frame until found). The friction slider shows the dynamic friction of the
// collider `playerPhysicsMat` (the player's physics material; the Player's first collider when not
// set), restored to its value found at start when the application quits.
//
// UpdateDebugInfo (called by PlayerControllerOld every physics step) writes the Russian readings
// "Скорость: " and "Коэф ускорения: " with two decimals and points the arrow.
class TunningManager : public Component {
public:
    Ref<UiText> speed;
    Ref<UiText> maxSpeed;
    Ref<UiText> joysticCoef;
    Ref<RectTransform> arrow;
    Ref<Collider> playerPhysicsMat;
    Ref<GameObject> settingsUI;
    Ref<GameObject> openSettingsButton;
    Ref<Slider> maxSpeedSlider;
    Ref<UiText> maxSpeedText;
    Ref<Slider> controlRadiusSlider;
    Ref<UiText> controlRadiusText;
    Ref<Slider> accelerationSlider;
    Ref<UiText> accelerationText;
    Ref<Slider> frictionSlider;
    Ref<UiText> frictionText;
    Ref<GameObject> bombSettingsUI;
    Ref<GameObject> openBombSettingsButton;
    Ref<GameObject> cameraSettingsUI;
    Ref<GameObject> openCameraSettingsButton;
    Ref<Slider> yOffsetSlider;
    Ref<UiText> yOffsetText;
    Ref<Slider> zOffsetSlider;
    Ref<UiText> zOffsetText;
    Ref<Slider> leadYDistanceSlider;
    Ref<UiText> leadYDistanceText;
    Ref<Slider> leadZDistanceSlider;
    Ref<UiText> leadZDistanceText;
    Ref<Slider> sensitivitySlider;
    Ref<UiText> sensitivityText;
    Ref<Slider> explosionRadiusSlider;
    Ref<UiText> explosionRadiusText;
    Ref<Slider> explosionForceSlider;
    Ref<UiText> explosionForceText;
    Ref<Slider> bombGravityScaleSlider;
    Ref<UiText> bombGravityScaleText;
    Ref<Slider> throwAngleSlider;
    Ref<UiText> throwAngleText;
    Ref<Slider> throwPowerSlider;
    Ref<UiText> throwPowerText;

    void OpenSettings();
    void OpenBombSettings();
    void OpenCameraSettings();
    void CloseSettings();
    void CloseBombSettings();
    void CloseCameraSettings();

    // Value-changed operations: each shows its slider's value in its label (the argument is the
    // slider's new value and is not needed).
    void FrictionChanged(float value);
    void AccelerationChanged(float value);
    void ControlRadiusChanged(float value);
    void MaxSpeedChanged(float value);
    void ExpRadChanged(float value);
    void ExpForceChanged(float value);
    void BombGravityChanged(float value);
    void ThrowAngleChanged(float value);
    void ThrowPowerChanged(float value);
    void YOffsetChanged(float value);
    void ZOffsetChanged(float value);
    void leadYChanged(float value);
    void leadZChanged(float value);
    void sensitivityChanged(float value);

    void UpdateDebugInfo(float velocity, float accelerationCoef, float angle);

    // The shortest text that reads back as `value` ("5", "0.75", "-12.5").
    static std::string FloatText(float value);
    // Fixed point with two decimals ("3.14").
    static std::string FixedText(float value);

    GameObject* playerGo() const { return playerGo_.Get(); }
    BaseCharacter* playerController() const { return playerController_.Get(); }
    BaseWeapon* weaponManager() const { return weaponManager_.Get(); }
    CameraFollow* cameraController() const { return cameraController_.Get(); }
    float defaultDynamicFrictionValue() const { return defaultDynamicFrictionValue_; }

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    static void Register(TypeBuilder<TunningManager>& type);

private:
    bool FindPlayer();
    void InitSliders();
    static void ShowValue(const Ref<Slider>& slider, const Ref<UiText>& label);

    float defaultDynamicFrictionValue_ = 0.0f;
    Ref<BaseCharacter> playerController_;
    Ref<BaseWeapon> weaponManager_;
    Ref<CameraFollow> cameraController_;
    Ref<GameObject> playerGo_;
    bool frictionFound_ = false;
};

} // namespace rs
