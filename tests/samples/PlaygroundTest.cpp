// The playground scene end to end on the real modules: bodies fall and settle, a trigger projectile
// hits its target, an agent walks around a wall to its goal.

#include "TestEngine.h"
#include "platform/app/PlatformModules.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"
#include "samples/Projectile.h"
#include "samples/SamplesModule.h"
#include "samples/Seeker.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(PlaygroundTest, FallsHitsAndWalksAroundTheWall) {
    RegisterPlatformTypes();
    RegisterSampleTypes();
    test::TestEngine t;
    InstallPlatformSystems(t.engine());
    ASSERT_TRUE(t.LoadSceneFile(Assets::Resolve("scenes/samples/Playground.json")))
        << (t.Errors().empty() ? "" : t.Errors().front());
    t.Frame(480);
    EXPECT_NEAR(t.Find("Capsules/High")->transform().position().y, 1.0f, 0.05f); // standing on the ground
    EXPECT_LT(t.Find("Capsules/Low")->transform().position().y, 0.6f);           // tipped over, lying
    const Projectile* shot = t.Get<Projectile>("Projectile");
    EXPECT_EQ(shot->hits, 1);
    EXPECT_EQ(shot->lastHit, "Target");
    const Seeker* walker = t.Get<Seeker>("Walker");
    EXPECT_TRUE(walker->accepted);
    EXPECT_TRUE(walker->arrived);
    const Vec3 end = t.Find("Walker")->transform().position();
    EXPECT_GT(end.z, 8.5f); // past the wall, at the goal
    EXPECT_TRUE(t.Errors().empty()) << t.Errors().front();
}

} // namespace
} // namespace rs
