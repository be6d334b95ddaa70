/*
 * Drives the squad's steering from raw touches and checks where they lead: deflection, heading,
 * movement over the ground and the joystick's place on the canvas. The fixture loads the squad
 * scene with one member and keeps the controller and joystick, which both react to the same touch.
 * Each touch is followed by at least one frame, since the tests read its effect only after
 * stepping the engine. The scale tests call the static conversions directly or load a scene at
 * another screen size, and the wall test builds a scene of its own with an obstacle in it.
 */
#include "SquadWorld.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "team/JoystickUI.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::SquadScene;
using test::StartSquad;
using test::TestEngine;

class Steering : public ::testing::Test {
protected:
    // GoogleTest skips the test body after a fatal failure in here, so the tests use both pointers
    // without checking them again.
    void SetUp() override {
        test::RegisterSquadModules(t);
        ASSERT_TRUE(t.LoadScene(SquadScene()));
        // A 1 in the grid stands for one member, so a single fighter takes the fifth of the nine
        // cells.
        StartSquad(t, {0, 0, 0, 0, 1, 0, 0, 0, 0});
        t.Frame();
        team = t.Get<TeamController>("PlayerTeam");
        ASSERT_NE(team, nullptr);
        joystick = t.Get<JoystickUI>("Canvas/Joystick");
    }
    // Presses at `from`, drags to `to` and holds for `frames` frames.
    void Drag(Vec2 from, Vec2 to, int frames = 1) {
        // The press gets a frame of its own, so `from` is taken as the centre of the stick before
        // the finger moves; deflection is measured from there.
        t.TouchDown(from);
        t.Frame();
        t.TouchMove(to);
        t.Frame(frames);
    }
    TestEngine t;
    TeamController* team = nullptr;
    JoystickUI* joystick = nullptr;
};

TEST_F(Steering, DeflectionIsDragOverRadiusAndTheKnobStaysOnTheRing) {
    // 720 × 1280: the radius is 20 pixels.
    ASSERT_FLOAT_EQ(team->controlRadiusInPixels(), 20.0f);
    // A drag of 10 pixels over a radius of 20 gives 0.5.
    Drag({300, 300}, {310, 300});
    EXPECT_NEAR(team->moveCoef, 0.5f, 1e-5f);
    EXPECT_TRUE(joystick->gameObject().activeSelf());
    // Now 100 pixels above the press point, five times the radius: the deflection is cut to 1 and
    // the knob stops at 300 + 20 = 320, while the ring stays where the finger went down. The
    // ring's size is twice the radius.
    t.TouchMove({300, 400});
    t.Frame();
    EXPECT_FLOAT_EQ(team->moveCoef, 1.0f);
    auto* knob = t.Get<RectTransform>("Canvas/Joystick/Knob");
    auto* ring = t.Get<RectTransform>("Canvas/Joystick/Ring");
    EXPECT_EQ(ring->anchoredPosition(), Vec2(300, 300));
    EXPECT_NEAR(knob->anchoredPosition().x, 300.0f, 1e-4f);
    EXPECT_NEAR(knob->anchoredPosition().y, 320.0f, 1e-4f);
    EXPECT_EQ(ring->sizeDelta, Vec2(40, 40));
}

// A drag offset in pixels, the heading in degrees it must give, counted from +z towards +x, and
// the matching unit direction on the ground.
struct HeadingCase {
    Vec2 drag;
    float angle;
    Vec3 direction;
};

TEST_F(Steering, ScreenDirectionsGiveGroundDirectionAndHeading) {
    const HeadingCase cases[] = {{{0, 50}, 0.0f, {0, 0, 1}},
                                 {{50, 0}, 90.0f, {1, 0, 0}},
                                 {{0, -50}, 180.0f, {0, 0, -1}},
                                 {{-50, 0}, 270.0f, {-1, 0, 0}}};
    for (const HeadingCase& c : cases) {
        // The squad is not put back between cases, so each one measures its way from its own
        // start.
        const Vec3 before = team->transform().position();
        Drag({360, 600}, Vec2{360, 600} + c.drag, 30); // 0.5 s at full deflection
        EXPECT_NEAR(team->Angle(), c.angle, 1e-3f) << c.drag.x << "," << c.drag.y;
        const Vec3 moved = team->transform().position() - before;
        EXPECT_GT(glm::dot(moved, c.direction), 3.0f) << "15 units/s for about 0.5 s";
        // Subtracting the part of the way that lies along the direction leaves the sideways drift,
        // which must be nil.
        EXPECT_NEAR(glm::length(moved - c.direction * glm::dot(moved, c.direction)), 0.0f, 1e-3f);
        // Without the release the next case would not begin with a fresh press, and its drag would
        // have no centre of its own.
        t.TouchUp(Vec2{360, 600} + c.drag);
        t.Frame();
    }
}

TEST_F(Steering, ReleaseStopsButKeepsHeadingAndAStillTouchKeepsMoving) {
    Drag({360, 600}, {400, 600}, 2);
    t.Frame(10); // the finger rests: the squad goes on
    const Vec3 a = team->transform().position();
    t.Frame(10);
    EXPECT_GT(team->transform().position().x, a.x + 1.0f);
    t.TouchUp({400, 600});
    t.Frame();
    EXPECT_FLOAT_EQ(team->moveCoef, 0.0f);
    // The finger's direction is cleared on release, but MoveDirection and the angle keep the last
    // heading, so the squad stands facing the way it went.
    EXPECT_EQ(team->fingerDirection, Vec3(0.0f));
    EXPECT_EQ(team->MoveDirection(), Vec3(1, 0, 0));
    EXPECT_NEAR(team->Angle(), 90.0f, 1e-3f);
    EXPECT_FALSE(joystick->gameObject().activeSelf());
    const Vec3 b = team->transform().position();
    t.Frame(10);
    EXPECT_EQ(team->transform().position(), b);
}

TEST_F(Steering, GameOverIgnoresTouchesUntilWrittenFalse) {
    team->OnTeamDeath();
    EXPECT_EQ(team->gameObject().tag(), "Untagged");
    Drag({360, 600}, {360, 700}, 5);
    EXPECT_FLOAT_EQ(team->moveCoef, 0.0f);
    EXPECT_EQ(team->MoveDirection(), Vec3(0.0f));
    // The finger is lifted before the game-over state is cleared, so the drag below starts with a
    // new press.
    t.TouchUp({360, 700});
    t.Frame();
    team->SetGameOver(false);
    EXPECT_EQ(team->gameObject().tag(), "Player");
    Drag({360, 600}, {360, 700}, 2);
    EXPECT_FLOAT_EQ(team->moveCoef, 1.0f);
}

TEST(SteeringScale, RadiusAndCanvasFactorFollowTheScreenHeight) {
    // At 720 × 1280 and 1080 × 1920 every scaler choice gives the factor 1.5 (the same shape).
    for (const ScreenMatchMode mode : {ScreenMatchMode::MatchWidthOrHeight, ScreenMatchMode::Expand}) {
        // 1080 / 720 and 1920 / 1280 are both 1.5, so the match mode cannot change the result; a
        // radius of 20 then becomes 30 pixels.
        const CanvasScaleSettings settings{{720.0f, 1280.0f}, mode, 1.0f, true};
        const Vec2 factor = JoystickUI::ScaleFactorFor(settings, 1080.0f, 1920.0f);
        EXPECT_FLOAT_EQ(factor.x, 1.5f);
        EXPECT_FLOAT_EQ(factor.y, 1.5f);
        EXPECT_FLOAT_EQ(TeamController::RadiusInPixels(20.0f, factor.x), 30.0f);
        EXPECT_FLOAT_EQ(JoystickUI::ScaleFactorFor(settings, 720.0f, 1280.0f).x, 1.0f);
    }
    // A zero direction has no angle and yields 0. The next one points 45° to the left of forward,
    // which comes out as 360 - 45 = 315, not as a negative angle.
    EXPECT_FLOAT_EQ(TeamController::HeadingOf({0, 0, 1}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(TeamController::HeadingOf({0, 0, 1}, {-0.7071f, 0, 0.7071f}), 315.0f, 1e-2f);
}

TEST(SteeringScale, OnAPhoneScreenTheJoystickScalesByHeight) {
    TestEngine t;
    test::RegisterSquadModules(t);
    // Set before the scene loads, so the controller and canvas start out with this size.
    Screen::SetSize(1080, 1920);
    ASSERT_TRUE(t.LoadScene(SquadScene()));
    StartSquad(t, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    t.Frame();
    auto* team = t.Get<TeamController>("PlayerTeam");
    EXPECT_FLOAT_EQ(team->controlRadiusInPixels(), 30.0f);
    t.TouchDown({300, 300});
    t.Frame();
    // The touch is in pixels and the ring's position in canvas units: 300 / 1.5 = 200.
    EXPECT_EQ(t.Get<RectTransform>("Canvas/Joystick/Ring")->anchoredPosition(), Vec2(200, 200));
    // The size is set through a static call and outlives this test's engine; the pixel values in
    // the other tests count on 720 × 1280.
    Screen::SetSize(720, 1280);
}

} // namespace
} // namespace rs

namespace rs {
namespace {

// A wall on the squad's way: the squad's centre (and with it the formation) slides along it instead
// of gliding through, while open ground lets it through unchanged.
TEST(SteeringWalls, TheSquadStopsAtAWallAndSlidesAlongIt) {
    TestEngine t;
    test::RegisterSquadModules(t);
    ASSERT_TRUE(t.LoadScene(SquadScene(R"({"name": "Wall", "position": [6, 1, 0], "rotation": [0, 30, 0],
                                          "components": [{"type": "BoxCollider", "size": [1, 2, 40]}]})")));
    StartSquad(t, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    t.Frame();
    auto* team = t.Get<TeamController>("PlayerTeam");
    ASSERT_NE(team, nullptr);
    t.TouchDown({360, 600});
    t.Frame();
    t.TouchMove({460, 600}); // full deflection to the right (+x)
    t.Frame(60);             // about 6 m along: the wall is 40 m long
    const Vec3 p = team->transform().position();
    // The wall is turned 30° about y: its near face has the normal (cos 30°, 0, -sin 30°). The squad
    // stays on the near side, clear of the face, and has slid along it (z grew).
    const Vec3 normal{0.8660254f, 0.0f, -0.5f};
    // Signed distance from the wall's middle plane, negative on the squad's side. The wall is 1
    // thick, so its near face lies at -0.5; a squad that had run straight through to x = 10, z = 0
    // would score 4 × 0.866 = 3.46.
    const float fromCentre = glm::dot(p - Vec3{6.0f, 0.0f, 0.0f}, normal);
    EXPECT_LT(fromCentre, -0.5f);
    EXPECT_GT(p.z, 1.0f);
}

} // namespace
} // namespace rs
