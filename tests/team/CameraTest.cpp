/*
 * Runs a squad level's camera headless: it follows the squad, shakes when a rocket explodes close
 * by, and is steered by touch once following is switched off. The fixture loads the scene, starts
 * a squad of one and runs a frame; the tests then send touches or set components and compare
 * positions after a counted number of frames, 60 to the second.
 */
#include "SquadWorld.h"
#include "platform/core/LoadContext.h"
#include "team/CameraFollow.h"
#include "team/CameraShake.h"
#include "team/DeathCameraController.h"
#include "team/LookAMainCamera.h"
#include "team/TeamController.h"
#include "weapons/Missle.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::SquadScene;
using test::StartSquad;
using test::TestEngine;

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterSquadModules(t);
        ASSERT_TRUE(t.LoadScene(SquadScene(
            R"({"name": "Label", "position": [5, 0, 0], "components": [{"type": "LookAMainCamera"}]})")));
        // The label goes in with the scene, but the squad wakes only here, with one level 1 unit
        // in cell 4; the frame lets it start before the pointers are taken.
        StartSquad(t, {0, 0, 0, 0, 1, 0, 0, 0, 0});
        t.Frame();
        camera = t.Find("Main Camera");
        team = TeamController::instance();
    }
    TestEngine t;
    GameObject* camera = nullptr;
    TeamController* team = nullptr;
};

TEST_F(Cameras, FollowSnapsToOffsetLiftAndLeadAndDropsOnlyTheLiftOnRelease) {
    // followSensitivity 50 × 0.02 s = 1: the camera lands on its wanted position every step.
    t.TouchDown({360, 600});
    t.Frame();
    t.TouchMove({360, 700});
    t.Frame(30);
    const Vec3 squad = team->transform().position();
    EXPECT_GT(squad.z, 3.0f);
    const Vec3 wanted = squad + Vec3{0, 10, -10} + Vec3{0, 2, 0} + Vec3{0, 0, 3};
    const Vec3 at = camera->transform().position();
    EXPECT_NEAR(at.x, wanted.x, 1e-3f);
    EXPECT_NEAR(at.y, wanted.y, 1e-3f);
    // The camera's step may run before the squad's step of the same physics tick: one step behind.
    EXPECT_NEAR(at.z, wanted.z, 15.0f * 0.02f + 1e-3f);
    EXPECT_EQ(camera->transform().rotation(), math::kIdentity) << "the camera never turns";
    t.TouchUp({360, 700});
    t.Frame(3);
    // The lift of 2 is gone after release while the lead of 3 along z stays, so letting go lowers
    // the camera without pulling it back.
    const Vec3 rest = team->transform().position() + Vec3{0, 10, -10} + Vec3{0, 0, 3};
    EXPECT_NEAR(glm::distance(camera->transform().position(), rest), 0.0f, 1e-3f);
    // Lift scales with the fraction, lead does not: x is 1 + 4 = 5, y is 5 + 2 × 0.5 = 6, z is 1 -
    // 5 = -4.
    EXPECT_EQ(CameraFollow::WantedPosition({1, 0, 1}, {0, 5, -5}, 2, 4, 0.5f, {1, 0, 0}), Vec3(5, 6, -4));
}

TEST_F(Cameras, ShakeLastsItsDurationAndEndsAtZero) {
    auto& shake = camera->AddComponent<CameraShake>();
    t.Frame();
    const Vec3 before = camera->transform().localPosition();
    shake.shakeDuration = 0.2f;
    t.Frame(6);
    EXPECT_GT(shake.shakeDuration, 0.0f);
    EXPECT_NE(camera->transform().localPosition(), before);
    shake.shakeDuration = 0.2f; // restarts
    // Six frames used 0.1 s of the first shake. Eleven more take 0.18 s, still inside the
    // restarted 0.2 s but past the end of the first one; three more make 0.23 s, and the time left
    // must stop at exactly zero.
    t.Frame(11);
    EXPECT_GT(shake.shakeDuration, 0.0f);
    t.Frame(3);
    EXPECT_EQ(shake.shakeDuration, 0.0f);
}

TEST_F(Cameras, ARocketExplodingNearTheSquadShakesTheCameraAFarOneDoesNot) {
    auto& shake = camera->AddComponent<CameraShake>();
    t.Frame();
    LoadContext ctx;
    ctx.world = &t.world();
    ctx.templates = &t.engine().templates();
    GameObject* rocketTemplate = t.engine().templates().Load("templates/weapons/Missle.json", ctx);
    ASSERT_NE(rocketTemplate, nullptr);
    const Vec3 squad = team->transform().position();
    // The rocket's reach is its explosion radius; "near" is within 8 m of it, hit or not.
    struct Case {
        float away;
        bool shakes;
    };
    for (const Case c : {Case{40.0f, false}, Case{9.0f, true}, Case{2.0f, true}}) {
        // Cleared for each case, so a shake left from the previous rocket cannot count for this
        // one.
        shake.shakeDuration = 0.0f;
        GameObject* rocket =
            t.world().Instantiate(*rocketTemplate, squad + Vec3{c.away, 1.0f, 0.0f}, math::kIdentity);
        rocket->GetComponent<Missle>()->Explode();
        EXPECT_EQ(shake.shakeDuration > 0.0f, c.shakes) << c.away << " m away";
        t.world().Destroy(rocket);
        t.Frame();
    }
}

TEST_F(Cameras, FreeCameraIsOffInSquadLevelsAndMovesOnlyWhileHeldAway) {
    auto* free = camera->GetComponent<DeathCameraController>();
    EXPECT_FALSE(free->enabled());
    EXPECT_FLOAT_EQ(free->refRadiusInPixels, 20.0f);
    EXPECT_FLOAT_EQ(free->controlRadiusInPixels, 20.0f);
    // The follow component moves the same transform, so it has to be off before the free camera's
    // movement can be measured.
    camera->GetComponent<CameraFollow>()->SetEnabled(false);
    team->SetGameOver(true); // keep the squad out of it
    free->SetEnabled(true);
    t.Frame();
    const Vec3 start = camera->transform().position();
    t.TouchDown({100, 100});
    t.Frame();
    EXPECT_EQ(camera->transform().position(), start) << "no move at the press point";
    t.TouchMove({140, 100});
    // The finger is 40 pixels from the press point, beyond the 20 pixel control radius, so
    // deflection is full: 60 frames at 10 units/s give 10 units. The 0.3 margin is just under two
    // frames of travel.
    t.Frame(60);
    EXPECT_NEAR(camera->transform().position().x - start.x, 10.0f, 0.3f) << "10 units/s at full deflection";
    t.TouchUp({140, 100});
    t.Frame();
    const Vec3 released = camera->transform().position();
    t.Frame(10);
    EXPECT_EQ(camera->transform().position(), released);
    EXPECT_FALSE(t.Logged("controlRadius on camera doesn't setup"));
}

TEST_F(Cameras, LabelsTurnTowardTheCamera) {
    t.Frame();
    Transform& label = t.Find("Label")->transform();
    const Vec3 toCamera = glm::normalize(camera->transform().position() - label.position());
    // Both vectors have length one, so a dot product of 1 means the label's forward axis points at
    // the camera; the margin allows under one degree.
    EXPECT_NEAR(glm::dot(label.forward(), toCamera), 1.0f, 1e-4f);
}

} // namespace
} // namespace rs
