#include "platform/particles/EffectPool.h"

#include "TestEngine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticlesModule.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// A splash that waits switched off in the scene (as a bot's knife hit waits inside the bot).
const char* kScene = R"({ "objects": [
    { "name": "Splash", "active": false, "components": [
        { "type": "ParticleSystem", "duration": 0.5, "looping": false, "rateOverTime": 0,
          "bursts": [ { "time": 0, "count": 8 } ], "startLifetime": 0.3, "startSpeed": [1, 2],
          "shape": "Sphere", "radius": 0.2 } ] } ] })";

class EffectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterParticleTypes();
        InstallParticles(t.engine());
        ASSERT_TRUE(t.LoadScene(kScene));
        splash = t.Find("Splash");
        ASSERT_NE(splash, nullptr);
    }
    GameObject* Show(const Vec3& at) { return EffectPool::Show(*splash, at, math::kIdentity, 0.5f); }
    size_t Roots() { return t.world().Roots().size(); }

    test::TestEngine t;
    GameObject* splash = nullptr;
};

TEST_F(EffectPoolTest, ShowsCopiesAgainAndTakesThemBackAfterTheirTime) {
    GameObject* a = Show({1, 0, 0});
    GameObject* b = Show({2, 0, 0});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "two shown at once are two copies";
    EXPECT_FALSE(splash->activeSelf()) << "the template stays switched off";
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), Vec3(1, 0, 0));
    t.Frame();
    EXPECT_GT(a->GetComponent<ParticleSystem>()->particleCount(), 0u);

    t.Frame(31); // past the 0.5 s
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(splash->GetComponent<EffectPool>()->SpareCount(), 2u);

    const size_t roots = Roots();
    GameObject* again = Show({5, 0, 3});
    EXPECT_TRUE(again == a || again == b) << "a waiting copy is shown again";
    EXPECT_EQ(Roots(), roots);
    EXPECT_EQ(again->transform().position(), Vec3(5, 0, 3));
    t.Frame();
    EXPECT_GT(again->GetComponent<ParticleSystem>()->particleCount(), 0u) << "it plays again";
    EXPECT_TRUE(t.Errors().empty());
}

// A copy shown again draws its effect's seed as a new copy's effect does when it wakes: the game's
// random numbers after any number of showings are those it would have had with copies.
TEST_F(EffectPoolTest, EveryShowingDrawsOneSeedPerEffectAsANewCopyWould) {
    Random::InitState(7);
    Show({0, 0, 0}); // a new copy wakes
    t.Frame(40);
    Show({0, 0, 0}); // shown again
    t.Frame(40);
    Show({0, 0, 0});
    Show({1, 0, 0}); // two at once: one again, one new
    const uint32_t after = Random::NewSeed();

    Random::InitState(7);
    for (int i = 0; i < 4; ++i) {
        Random::NewSeed();
    }
    EXPECT_EQ(after, Random::NewSeed());
}

} // namespace
} // namespace rs
