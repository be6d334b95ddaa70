/*
 * Plays a two-part clip on a small object tree and checks which transforms get written. Each step
 * advances the player and then hands its pose to the targets, which find the parts by path below
 * the body. Transform version numbers reveal writes that leave the value unchanged, which
 * comparing positions or rotations could not.
 */
#include "platform/animation/AnimationTargets.h"

#include "TestEngine.h"
#include "platform/animation/AnimationPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// "Swing" turns the arm over its second and holds the leg where it stands (the same key twice,
// as exported clips hold the parts that do not move).
const char* kClip = R"({ "name": "Swing", "length": 1, "loop": true, "tracks": [
    { "path": "Arm", "property": "localRotation",
      "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 90, 0] } ] },
    { "path": "Leg", "property": "localRotation",
      "keys": [ { "time": 0, "value": [10, 0, 0] }, { "time": 1, "value": [10, 0, 0] } ] },
    { "path": "Leg", "property": "localPosition",
      "keys": [ { "time": 0, "value": [0, -1, 0] }, { "time": 1, "value": [0, -1, 0] } ] } ] })";

TEST(AnimationTargets, WritesOnlyThePartsThatMoveAndPutsBackWhatOthersMoved) {
    test::TestEngine t;
    ASSERT_TRUE(
        t.LoadScene(R"({"objects": [{"name": "Body", "children": [{"name": "Arm"}, {"name": "Leg"}]}]})"));
    Transform& body = t.Find("Body")->transform();
    Transform& arm = t.Find("Body/Arm")->transform();
    Transform& leg = t.Find("Body/Leg")->transform();
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(kClip), "test");
    ASSERT_TRUE(clip.has_value());
    AnimationPlayer player;
    player.AddClip(std::make_shared<const AnimationClip>(*clip));
    ASSERT_TRUE(player.Play());
    AnimationTargets targets;
    player.Update(0.1f);
    targets.Apply(body, player.Pose());
    const Quat held = math::Euler({10, 0, 0});
    // For unit quaternions a dot product of 1 means the same rotation, which tolerates rounding
    // better than comparing components.
    EXPECT_NEAR(glm::dot(leg.localRotation(), held), 1.0f, 1e-6f);
    EXPECT_EQ(leg.localPosition(), Vec3(0, -1, 0));

    // Taken after the first Apply, which had to move the leg from its loaded place to the held
    // pose; only later writes count against it.
    const uint64_t legVersion = leg.Version();
    for (int i = 0; i < 5; ++i) {
        const uint64_t armVersion = arm.Version();
        player.Update(0.1f);
        targets.Apply(body, player.Pose());
        EXPECT_NE(arm.Version(), armVersion) << "the arm turns every update";
    }
    EXPECT_EQ(leg.Version(), legVersion) << "the held leg is not written again";
    // One update before the loop and five in it make 0.6 s of a one-second turn to 90 degrees: 0.6
    // × 90 = 54.
    EXPECT_NEAR(glm::dot(arm.localRotation(), math::Euler({0, 54, 0})), 1.0f, 1e-5f);

    // Moved by other code, the held leg is put back by the next update, as before.
    leg.SetLocalRotation(math::Euler({0, 0, 45}));
    leg.SetLocalPosition({1, 1, 1});
    // The leg's pose is the same at 0.7 s as at 0.6 s, so comparing only with the previous pose
    // would miss the disturbance; the transform's actual state has to count.
    player.Update(0.1f);
    targets.Apply(body, player.Pose());
    EXPECT_NEAR(glm::dot(leg.localRotation(), held), 1.0f, 1e-6f);
    EXPECT_EQ(leg.localPosition(), Vec3(0, -1, 0));
}

} // namespace
} // namespace rs
