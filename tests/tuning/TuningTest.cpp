/*
 * Drives the tuning panel and the earlier fighter controller inside a complete engine whose scenes
 * are built from JSON text. A test loads a scene, fetches the panel and the fighter by object
 * name, changes sliders, velocities or timers, then advances frames or physics steps before it
 * reads the outcome. Slider values reach the game only when a page closes, so the order open, set,
 * close matters throughout. The blast radius and force are static fields of Bomb and the time
 * scale is global, so they outlive a test and the fixture sets them again each time.
 */
#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"
#include "progress/ProgressModule.h"
#include "team/CameraFollow.h"
#include "team/TeamModule.h"
#include "tuning/PlayerControllerOld.h"
#include "tuning/TuningModule.h"
#include "tuning/TunningManager.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/LauncherModule.h"
#include "weapons/launcher/WeaponManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace rs::test {
namespace {

// The tuning panel template on "Canvas", the earlier single fighter as "Player" (gravity off, so it
// floats where it is put) and the battle camera.
class TuningTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this runs before every one. Without the
    // resets, the radius 7.5 and force 33 applied by the slider test would leak into later tests,
    // and a page left open would leave time stopped.
    TuningTest() {
        test::InstallWholeGame(t.engine());
        Bomb::explosionRadius = 5.0f;
        Bomb::explosionForce = 20.0f;
        Time::SetTimeScale(1.0f);
    }

    // `extra` is pasted straight after the last object of the array, so a non-empty value must
    // begin with a comma. The function returns void because ASSERT_TRUE needs that. The single
    // frame lets the new objects start before a test reads them.
    void Load(const std::string& extra = "") {
        const std::string scene = R"({"objects": [
            {"template": "templates/team/MainCamera.json"},
            {"template": "templates/tuning/TuningCanvas.json", "name": "Canvas"},
            {"template": "templates/tuning/OldPlayer.json", "name": "Player", "position": [0, 0, 0],
             "overrides": {"Rigidbody": {"useGravity": false}}})" +
                                  extra + "]}";
        ASSERT_TRUE(t.LoadScene(scene));
        t.Frame();
    }
    // Both accessors dereference the lookup unchecked, so the scene must already hold an object of
    // that name with the component.
    TunningManager& Panel() { return *t.Get<TunningManager>("Canvas"); }
    PlayerControllerOld& Player() { return *t.Get<PlayerControllerOld>("Player"); }
    // Looks at the object's own switch, not at its parents'. A missing object counts as inactive,
    // so a mistyped path would satisfy EXPECT_FALSE; the page test guards against this by also
    // expecting each path to be active at some point.
    bool Active(const std::string& path) {
        GameObject* o = FindAnywhere(t.world(), path);
        return o && o->activeSelf();
    }

    TestEngine t;
};

TEST_F(TuningTest, EveryPagePausesWhileOpenAndResumesAtOneWhenClosed) {
    Load();
    // Member function pointers let one loop body run all pages. The button lists differ: only the
    // camera page is checked for hiding the camera button as well.
    struct Page {
        void (TunningManager::*open)();
        void (TunningManager::*close)();
        const char* page;
        std::vector<const char*> hiddenButtons;
    };
    const Page pages[] = {
        {&TunningManager::OpenSettings,
         &TunningManager::CloseSettings,
         "Canvas/SettingsUI",
         {"Canvas/OpenSettingsButton", "Canvas/OpenBombSettingsButton"}},
        {&TunningManager::OpenBombSettings,
         &TunningManager::CloseBombSettings,
         "Canvas/BombSettingsUI",
         {"Canvas/OpenSettingsButton", "Canvas/OpenBombSettingsButton"}},
        {&TunningManager::OpenCameraSettings,
         &TunningManager::CloseCameraSettings,
         "Canvas/CameraSettingsUI",
         {"Canvas/OpenSettingsButton", "Canvas/OpenBombSettingsButton", "Canvas/OpenCameraSettingsButton"}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.page);
        Time::SetTimeScale(0.0f); // paused before: closing still resumes at 1
        (Panel().*p.open)();
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Active(p.page));
        for (const char* button : p.hiddenButtons) {
            EXPECT_FALSE(Active(button)) << button;
        }
        // The fighter gets a speed while the page is open. If physics still ran, ten frames at 1
        // unit per second would shift it by a visible amount, so exact equality proves the pause.
        const Vec3 before = t.Find("Player")->transform().position();
        t.Get<Rigidbody>("Player")->SetVelocity(Vec3{1.0f, 0.0f, 0.0f});
        t.Frame(10);
        EXPECT_EQ(t.Find("Player")->transform().position(), before); // frozen
        (Panel().*p.close)();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Active(p.page));
        for (const char* button : p.hiddenButtons) {
            EXPECT_TRUE(Active(button)) << button;
        }
        // The speed given above was never used up while time stood still, so it is cleared to
        // leave the body at rest for the next page.
        t.Get<Rigidbody>("Player")->SetVelocity(Vec3{0.0f});
    }
}

// Each page has its own targets on closing: the bomb page writes to Bomb's static fields and the
// gun, the camera page to the follow component, and the movement page to nothing on the fighter.
TEST_F(TuningTest, SlidersStartFromLiveValuesShowTheirValueAndApplyOnClose) {
    Load();
    TunningManager& panel = Panel();
    ASSERT_EQ(panel.playerGo(), t.Find("Player"));
    // The gun and the camera component are dereferenced further down, hence the fatal checks on
    // both pointers.
    BaseWeapon* gun = panel.weaponManager();
    ASSERT_NE(gun, nullptr);
    CameraFollow* follow = panel.cameraController();
    ASSERT_NE(follow, nullptr);
    EXPECT_FLOAT_EQ(panel.explosionRadiusSlider->value(), 5.0f);
    EXPECT_FLOAT_EQ(panel.throwPowerSlider->value(), gun->ammoSpeed);
    EXPECT_FLOAT_EQ(panel.yOffsetSlider->value(), follow->offset.y);
    EXPECT_FLOAT_EQ(panel.frictionSlider->value(), 0.4f);
    // Labels drop needless zeros: 5.0 reads "5" and 7.5 reads "7.5".
    EXPECT_EQ(panel.explosionRadiusText->text, "5");

    panel.OpenBombSettings();
    // 7.5, 33 and 41.25 have exact binary forms, so the applied values can be compared with
    // EXPECT_EQ instead of a tolerance.
    panel.explosionRadiusSlider->SetValue(7.5f);
    panel.explosionForceSlider->SetValue(33.0f);
    panel.throwPowerSlider->SetValue(41.25f);
    EXPECT_EQ(panel.explosionRadiusText->text, "7.5");
    EXPECT_EQ(Bomb::explosionRadius, 5.0f); // only the label until the page closes
    panel.CloseBombSettings();
    EXPECT_EQ(Bomb::explosionRadius, 7.5f);
    EXPECT_EQ(Bomb::explosionForce, 33.0f);
    EXPECT_EQ(gun->ammoSpeed, 41.25f);

    panel.OpenCameraSettings();
    panel.yOffsetSlider->SetValue(20.0f);
    panel.zOffsetSlider->SetValue(-15.0f);
    panel.leadYDistanceSlider->SetValue(4.0f);
    panel.leadZDistanceSlider->SetValue(6.0f);
    panel.sensitivitySlider->SetValue(9.0f);
    EXPECT_EQ(panel.sensitivityText->text, "9");
    panel.CloseCameraSettings();
    EXPECT_EQ(follow->offset.y, 20.0f);
    EXPECT_EQ(follow->offset.z, -15.0f);
    EXPECT_EQ(follow->maxLeadYDistance, 4.0f);
    EXPECT_EQ(follow->maxLeadZDistance, 6.0f);
    EXPECT_EQ(follow->followSensitivity, 9.0f);

    panel.OpenSettings();
    panel.maxSpeedSlider->SetValue(22.0f);
    panel.CloseSettings();
    EXPECT_EQ(panel.maxSpeedText->text, "22");
    EXPECT_EQ(Player().maxSpeed, 15.0f); // the movement page only shows values
    // Any error the engine logged along the way fails the test with its own text.
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
}

// Uses its own scene because Load would add the fighter and the camera. With neither present,
// closing the page has no gun to receive the throw power, yet it must still get as far as resuming
// time and hiding the page.
TEST_F(TuningTest, WithoutPlayerClosingTheBombPageStillResumes) {
    ASSERT_TRUE(t.LoadScene(
        R"({"objects": [{"template": "templates/tuning/TuningCanvas.json", "name": "Canvas"}]})"));
    t.Frame(3);
    TunningManager& panel = Panel();
    EXPECT_EQ(panel.playerGo(), nullptr);
    panel.OpenBombSettings();
    panel.explosionRadiusSlider->SetValue(9.0f);
    panel.CloseBombSettings();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The radius is static, so it is applied even when no fighter exists.
    EXPECT_EQ(Bomb::explosionRadius, 9.0f);
    EXPECT_FALSE(Active("Canvas/BombSettingsUI"));
}

// The collider starts at 0.4 and is changed to 0.05 directly, bypassing the sliders. Quitting must
// bring back the starting value whoever changed it. The collider is read after Quit, so this
// relies on the scene's objects still being alive then.
TEST_F(TuningTest, QuittingRestoresThePlayersFriction) {
    Load();
    Collider& collider = *t.Get<Collider>("Player");
    PhysicsMaterial slippery = collider.material();
    slippery.dynamicFriction = 0.05f;
    collider.SetMaterial(slippery);
    t.engine().Quit();
    EXPECT_FLOAT_EQ(collider.material().dynamicFriction, 0.4f);
}

TEST_F(TuningTest, DebugReadingsUseTwoDecimalsAndTurnTheArrow) {
    Load();
    TunningManager& panel = Panel();
    panel.UpdateDebugInfo(3.14159f, 0.5f, 90.0f);
    EXPECT_EQ(panel.speed->text, "Скорость: 3.14");
    EXPECT_EQ(panel.joysticCoef->text, "Коэф ускорения: 0.50");
    // The coefficient becomes the arrow's y scale, so 0.5 draws it at half length.
    EXPECT_EQ(panel.arrow->transform().localScale(), (Vec3{1.0f, 0.5f, 0.0f}));
    // The arrow turns opposite to the given angle. DeltaAngle compares directions, so -90 and 270
    // count as equal.
    EXPECT_NEAR(math::DeltaAngle(panel.arrow->rotation(), -90.0f), 0.0f, 1e-3f);
    // The two formats differ: FloatText gives the short form, FixedText pads to two decimals.
    EXPECT_EQ(TunningManager::FloatText(0.1f), "0.1");
    EXPECT_EQ(TunningManager::FixedText(-2.0f), "-2.00");
}

TEST_F(TuningTest, HorizontalSpeedIsCappedWithoutTouchingTheVerticalSpeed) {
    Load();
    auto* body = t.Get<Rigidbody>("Player");
    // The horizontal part is sqrt(144 + 256) = 20. Capping at 15 scales x and z by 0.75 to 9 and
    // 12, which keeps their ratio at 0.75 and therefore the direction, while y stays 3.
    body->SetVelocity(Vec3{12.0f, 3.0f, 16.0f}); // 20 across
    t.PhysicsSteps(1);
    const Vec3 v = body->velocity();
    EXPECT_NEAR(glm::length(Vec3{v.x, 0.0f, v.z}), 15.0f, 1e-3f);
    EXPECT_NEAR(v.x / v.z, 0.75f, 1e-4f);
    EXPECT_NEAR(v.y, 3.0f, 1e-3f);
    // The label is red while the cap is at work and blue below it.
    EXPECT_EQ(Panel().maxSpeed->color, (Vec4{1.0f, 0.0f, 0.0f, 1.0f}));
    body->SetVelocity(Vec3{1.0f, 0.0f, 0.0f});
    t.PhysicsSteps(1);
    EXPECT_EQ(Panel().maxSpeed->color, (Vec4{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_NE(Panel().speed->text.find("Скорость: "), std::string::npos);
}

// The turn to the heading interpolates without a clamp: a factor above 1 (rotationSpeed × step time =
// 75 × 0.02) goes past the heading. From facing +z towards a heading of 90°, the normalised
// interpolation (1 − 1.5) q0 + 1.5 q90 lands at 2·atan2(1.5 sin 45°, 1 + 1.5 (cos 45° − 1)) ≈ 124.3°.
TEST_F(TuningTest, HeadingTurnIsUnclamped) {
    Load();
    Player().rotationSpeed = 75.0f;
    Player().SetMoveDirection(Vec3{1.0f, 0.0f, 0.0f});
    t.PhysicsSteps(1);
    const float half = 45.0f * math::kDeg2Rad;
    const float expected = 2.0f * std::atan2(1.5f * std::sin(half), 1.0f + 1.5f * (std::cos(half) - 1.0f));
    const Vec3 f = t.Find("Player")->transform().forward();
    // atan2(x, z) measures the heading from +z towards +x, matching the 90° heading asked for
    // along +x.
    EXPECT_NEAR(std::atan2(f.x, f.z), expected, 1e-3f);
    // Angle() gives the heading asked for, not the direction reached after overshooting.
    EXPECT_NEAR(Player().Angle(), 90.0f, 1e-4f);
}

TEST_F(TuningTest, CooldownRingShowsReadyColourAtAFullFill) {
    Load();
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    UiImage& ring = *Player().cooldownRing;
    // The timer counts upwards, so a value equal to shootCooldown means ready and 0 means just
    // fired.
    launcher.cooldownTimer = launcher.shootCooldown;
    t.Frame();
    EXPECT_FLOAT_EQ(ring.fillAmount(), 1.0f);
    EXPECT_EQ(ring.color, Player().cooldownReadyColor);
    launcher.cooldownTimer = 0.0f;
    t.Frame();
    // A frame has already advanced the timer, so the fill is only near zero.
    EXPECT_LT(ring.fillAmount(), 0.1f);
    EXPECT_EQ(ring.color, Player().cooldownLoadingColor);
}

TEST_F(TuningTest, TargetThatLeftTheRangeIsKeptButNotFiredAt) {
    Load(
        R"(, {"template": "templates/fighters/BaseFighter.json", "name": "Bot", "tag": "Bot", "position": [0, 0, 10],
              "overrides": {"Rigidbody": {"useGravity": false}}})");
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    // Rockets in stock and a full cooldown rule out the other reasons for not firing, leaving
    // distance as the only one.
    launcher.AddRockets(2, nullptr);
    launcher.cooldownTimer = launcher.shootCooldown;
    t.Frame();
    ASSERT_EQ(Player().currentDamageTarget(), t.Find("Bot"));
    // The bot moves from 10 to 45 units along the same line, so the fighter still faces it and
    // only the range changes.
    t.Find("Bot")->transform().SetPosition(Vec3{0.0f, 0.0f, 45.0f});
    launcher.cooldownTimer = launcher.shootCooldown;
    t.Frame(30);
    EXPECT_EQ(Player().currentDamageTarget(), t.Find("Bot"));
    EXPECT_FALSE(launcher.isShooting());
}

TEST_F(TuningTest, FighterInRangeIsFacedAndFiredAt) {
    Load(
        R"(, {"template": "templates/fighters/BaseFighter.json", "name": "Bot", "tag": "Bot", "position": [8, 0, 8],
              "overrides": {"Rigidbody": {"useGravity": false}}})");
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    launcher.AddRockets(2, nullptr);
    // Starting at the full value means that a smaller reading later can only come from a new
    // firing sequence.
    launcher.cooldownTimer = launcher.shootCooldown;
    bool fired = false;
    for (int i = 0; i < 60 && !fired; ++i) {
        t.Frame();
        fired = launcher.cooldownTimer < launcher.shootCooldown; // a sequence restarts the cooldown
    }
    EXPECT_TRUE(fired);
    const Vec3 f = t.Find("Player")->transform().forward();
    // The bot stands at 45° to the right while the fighter starts facing +z, so it has to turn
    // before it may fire. The loop stops in the frame of the shot, so this is the facing at that
    // moment.
    EXPECT_LT(math::Angle(f, Vec3{1.0f, 0.0f, 1.0f}), PlayerControllerOld::kFireAngleTolerance);
}

} // namespace
} // namespace rs::test
