/*
 * Plays particle systems inside a test engine and checks their state together with the instance
 * list handed to the renderer. The fixture registers the types and installs particle support
 * before a test body runs, so scene text can name the component by type. Tests then load a scene,
 * fetch components by object name, advance frames and read counts and instances afterwards.
 */
#include "TestEngine.h"
#include "platform/particles/ParticleEffectSystem.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticlesModule.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

class ParticleComponents : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterParticleTypes();
        InstallParticles(t.engine());
    }
    // Looks the system up on each call, so a check reads the list as the latest frame left it.
    const std::vector<ParticleInstance>& Drawn() {
        return t.engine().GetSystem<ParticleEffectSystem>()->Instances();
    }
    test::TestEngine t;
};

// A confetti-like burst: 30 particles at once, 1 s of life, no further emission.
const char* kScene = R"({ "objects": [
    { "name": "Confetti", "position": [4, 2, 0], "components": [
        { "type": "ParticleSystem", "duration": 1, "looping": false, "rateOverTime": 0,
          "bursts": [ { "time": 0, "count": 30 } ], "startLifetime": 1, "startSpeed": [2, 4],
          "startSize": 0.2, "startColor": [ "#FF0000", [0, 0, 1] ], "shape": "Sphere", "radius": 0.5,
          "colorOverLifetime": [ { "time": 0, "color": [1, 1, 1, 1] }, { "time": 1, "color": [1, 1, 1, 0] } ] } ] },
    { "name": "Idle", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ] } ] })";

TEST_F(ParticleComponents, PlaysOnAwakeAndHandsItsParticlesToTheRenderer) {
    ASSERT_TRUE(t.LoadScene(kScene));
    auto* confetti = t.Get<ParticleSystem>("Confetti");
    auto* idle = t.Get<ParticleSystem>("Idle");
    ASSERT_NE(confetti, nullptr);
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_FALSE(idle->isPlaying());
    t.Frame();
    EXPECT_EQ(confetti->particleCount(), 30u);
    ASSERT_EQ(Drawn().size(), 30u);
    for (const ParticleInstance& p : Drawn()) {
        // Farthest a particle can be after one frame: spawn radius 0.5 plus top speed 4 for 1/60
        // s, about 0.567, with 0.001 for rounding.
        EXPECT_LT(glm::length(p.position - Vec3(4, 2, 0)), 0.5f + 4.0f / 60.0f + 1e-3f);
    }
    // Brings the total to 71 frames, about 1.18 s, against one second of life.
    t.Frame(70); // past the particles' lifetime
    EXPECT_FALSE(confetti->isPlaying());
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(ParticleComponents, StopLetsParticlesFinishDeactivationClearsReactivationReplays) {
    ASSERT_TRUE(t.LoadScene(kScene));
    auto* confetti = t.Get<ParticleSystem>("Confetti");
    t.Frame(10);
    // Ten frames are about 0.17 s, so the burst is still alive: emission ends here, yet the system
    // counts as playing while particles remain.
    confetti->Stop();
    EXPECT_FALSE(confetti->isEmitting());
    EXPECT_TRUE(confetti->isPlaying());
    t.Find("Confetti")->SetActive(false);
    EXPECT_FALSE(confetti->isPlaying());
    t.Frame();
    EXPECT_TRUE(Drawn().empty());
    t.Find("Confetti")->SetActive(true); // playOnAwake: plays again
    t.Frame();
    EXPECT_EQ(confetti->particleCount(), 30u);
}

TEST_F(ParticleComponents, PlayFromCodeOrDataAndFieldsCopyWithTemplates) {
    ASSERT_TRUE(t.LoadScene(kScene));
    auto* idle = t.Get<ParticleSystem>("Idle");
    idle->rateOverTime = 60.0f;
    idle->Play();
    // 30 frames are half a second, so a rate of 60 gives about 30 particles; the tolerance allows
    // one more or less.
    t.Frame(30);
    EXPECT_NEAR(static_cast<double>(idle->particleCount()), 30.0, 1.0);
    GameObject* copy = t.world().Instantiate(*t.Find("Confetti"), Vec3(0, 0, 0), math::kIdentity, nullptr);
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->duration, 1.0f);
    ASSERT_EQ(copied->bursts.size(), 1u);
    EXPECT_EQ(copied->bursts[0].count, 30);
    EXPECT_EQ(copied->shape, ParticleShape::Sphere);
}

TEST_F(ParticleComponents, BadFieldDataNamesTheField) {
    EXPECT_FALSE(t.LoadScene(R"({ "objects": [ { "name": "Fx", "components": [
        { "type": "ParticleSystem", "startLifetime": [3, 1] } ] } ] })"));
    bool named = false;
    for (const std::string& error : t.Errors()) {
        named = named || error.find("startLifetime") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

} // namespace
} // namespace rs
