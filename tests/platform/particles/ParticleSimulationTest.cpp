/*
 * Drives ParticleSimulation through time and checks its particle counts, motion and looks. A test
 * fills the settings, constructs the effect, calls Play, advances it with Update and reads
 * ParticleCount and Instances. Particles are born at the end of the step that emits them, so tests
 * of age or flight take one step to emit and further ones to measure. Ranges are mostly given
 * equal ends, which makes the results exact in spite of random emission.
 */
#include "platform/particles/ParticleSimulation.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

constexpr float kStep = 1.0f / 60.0f;

void Simulate(ParticleSimulation& effect, float seconds, float step = kStep) {
    // Rounds to the nearest whole step. Plain truncation could lose one when the division lands
    // just below a whole number, such as 26.99 for 0.45 s at 60 steps a second.
    const int steps = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < steps; ++i) {
        effect.Update(step);
    }
}

// A one-second, non-looping effect with a single burst at time 0, no steady emission and one fixed
// lifetime, so the count is known at every moment.
ParticleEffectSettings Burst(int count, float lifetime = 1.0f) {
    ParticleEffectSettings settings;
    settings.looping = false;
    settings.duration = 1.0f;
    settings.rateOverTime = 0.0f;
    settings.bursts = {{0.0f, count}};
    settings.startLifetime = {lifetime, lifetime};
    return settings;
}

TEST(ParticleSimulation, EmitsBurstsAndRateOverTime) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleBurst> bursts;
        float seconds;
        size_t expected;
    };
    // Expected counts are the bursts passed plus rate times seconds: the last case gives 5 + 10 *
    // 0.5 = 10.
    const Case cases[] = {
        {"burst at the start", 0.0f, {{0.0f, 30}}, kStep, 30},
        {"burst later in the cycle", 0.0f, {{0.5f, 7}}, 0.45f, 0},
        {"burst later in the cycle, passed", 0.0f, {{0.5f, 7}}, 0.55f, 7},
        {"two bursts", 0.0f, {{0.0f, 3}, {0.25f, 4}}, 0.5f, 7},
        {"rate over one second", 12.0f, {}, 1.0f, 12},
        {"rate over half a second", 12.0f, {}, 0.5f, 6},
        {"rate and burst", 10.0f, {{0.0f, 5}}, 0.5f, 10},
    };
    for (const Case& c : cases) {
        ParticleEffectSettings settings;
        // The cycle of 2 s and the life of 5 s both outlast the longest run, so no burst repeats
        // and no particle dies before the count.
        settings.duration = 2.0f;
        settings.startLifetime = {5.0f, 5.0f};
        settings.rateOverTime = c.rate;
        settings.bursts = c.bursts;
        ParticleSimulation effect(settings);
        effect.Play();
        Simulate(effect, c.seconds);
        EXPECT_EQ(effect.ParticleCount(), c.expected) << c.name;
        EXPECT_EQ(effect.Instances().size(), c.expected) << c.name;
    }
}

TEST(ParticleSimulation, BurstsAreIndependentOfTheStepSize) {
    // The last step covers the whole run in one Update, which must still fire the bursts of every
    // cycle it passes.
    for (float step : {1.0f / 60.0f, 1.0f / 7.0f, 0.25f, 3.25f}) {
        ParticleEffectSettings settings;
        settings.duration = 1.0f;
        settings.looping = true;
        settings.rateOverTime = 0.0f;
        settings.startLifetime = {100.0f, 100.0f};
        // The burst at 1.0 sits right on the end of the cycle and must fire once per cycle. A
        // cycle gives 1 + 10 + 100 = 111, three give 333, and the fourth's first burst makes 334.
        settings.bursts = {{0.0f, 1}, {0.5f, 10}, {1.0f, 100}};
        ParticleSimulation effect(settings);
        effect.Play();
        Simulate(effect, 3.25f, step);
        EXPECT_EQ(effect.ParticleCount(), 334u) << step; // three whole cycles and the fourth's start
    }
}

TEST(ParticleSimulation, ParticlesDieAtTheEndOfTheirLifetime) {
    // The step that emits does not age its particles. If it did, they would be 0.25 + 0.45 = 0.70
    // s old at the second check and already gone.
    ParticleSimulation effect(Burst(20, 0.5f));
    effect.Play();
    effect.Update(0.25f); // born at the end of this step
    EXPECT_EQ(effect.ParticleCount(), 20u);
    effect.Update(0.45f); // aged 0.45 s
    EXPECT_EQ(effect.ParticleCount(), 20u);
    effect.Update(0.1f); // aged 0.55 s
    EXPECT_EQ(effect.ParticleCount(), 0u);
    EXPECT_TRUE(effect.Instances().empty());
}

TEST(ParticleSimulation, NonLoopingEffectEndsLoopingEffectRepeats) {
    for (bool looping : {false, true}) {
        ParticleEffectSettings settings = Burst(4, 0.5f);
        settings.looping = looping;
        ParticleSimulation effect(settings);
        effect.Play();
        int emitted = 0;
        size_t previous = 0;
        for (int i = 0; i < 300; ++i) { // 5 s
            effect.Update(kStep);
            // Counts births by rises in the particle number. This works because a burst lives 0.5
            // s and is gone before the next one comes a second later.
            if (effect.ParticleCount() > previous) {
                emitted += static_cast<int>(effect.ParticleCount() - previous);
            }
            previous = effect.ParticleCount();
        }
        // Five one-second cycles of 4 particles when looping, a single burst otherwise.
        EXPECT_EQ(emitted, looping ? 20 : 4) << looping;
        EXPECT_EQ(effect.IsEmitting(), looping);
        EXPECT_EQ(effect.IsPlaying(), looping);
    }
}

TEST(ParticleSimulation, StopEndsEmissionButPlaysUntilTheParticlesDie) {
    ParticleEffectSettings settings = Burst(10, 1.0f);
    settings.looping = true;
    settings.rateOverTime = 20.0f;
    ParticleSimulation effect(settings);
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play();
    Simulate(effect, 0.5f);
    // By now the burst's 10 particles and about 10 from the steady rate are alive, of different
    // ages.
    effect.Stop();
    const size_t alive = effect.ParticleCount();
    EXPECT_GT(alive, 10u);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_TRUE(effect.IsPlaying());
    // At 1.25 s the burst, which lives 1 s, is gone, but particles emitted after 0.25 s remain.
    Simulate(effect, 0.75f); // the start burst has died
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_LT(effect.ParticleCount(), alive);
    EXPECT_GT(effect.ParticleCount(), 0u);
    // At 1.75 s even a particle born just before the stop at 0.5 s has died, and only then does
    // playing end.
    Simulate(effect, 0.5f);
    EXPECT_EQ(effect.ParticleCount(), 0u);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST(ParticleSimulation, PlayWhilePlayingDoesNotRestartAndClearEmpties) {
    ParticleSimulation effect(Burst(10, 3.0f));
    effect.Play();
    effect.Update(0.1f);
    // Must change nothing: a restart would fire the burst again and give 20 particles.
    effect.Play();
    effect.Update(0.1f);
    EXPECT_EQ(effect.ParticleCount(), 10u); // the start burst fired once
    // With true the living particles are removed at once, so playing ends right here instead of
    // when they die.
    effect.Stop(true);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(effect.Instances().empty());
    effect.Play(); // a stopped effect starts over
    effect.Update(0.1f);
    EXPECT_EQ(effect.ParticleCount(), 10u);
}

TEST(ParticleSimulation, StartDelayPostponesEmission) {
    ParticleEffectSettings settings = Burst(5);
    settings.startDelay = 0.5f;
    ParticleSimulation effect(settings);
    effect.Play();
    Simulate(effect, 0.45f);
    // The delay counts as playing although nothing has been emitted yet.
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.ParticleCount(), 0u);
    Simulate(effect, 0.1f);
    EXPECT_EQ(effect.ParticleCount(), 5u);
}

TEST(ParticleSimulation, MaxParticlesCapsEmissionWithoutGrowingStorage) {
    ParticleEffectSettings settings = Burst(500);
    settings.maxParticles = 64;
    settings.looping = true;
    settings.rateOverTime = 200.0f;
    ParticleSimulation effect(settings);
    effect.Play();
    effect.Update(kStep);
    // The burst asks for 500 and the cap cuts it to 64; the surplus is dropped.
    EXPECT_EQ(effect.ParticleCount(), 64u);
    const ParticleInstance* storage = effect.Instances().data();
    // Particles live 1 s, so in these 3 s the whole set dies and is replaced. The address below
    // would change if the storage were reallocated on the way.
    Simulate(effect, 3.0f);
    EXPECT_EQ(effect.ParticleCount(), 64u);
    EXPECT_EQ(effect.Instances().data(), storage); // reserved up front, never reallocated
}

TEST(ParticleSimulation, SameSeedSameParticles) {
    ParticleEffectSettings settings = Burst(50, 2.0f);
    settings.startSpeed = {1.0f, 6.0f};
    settings.startSize = {0.1f, 0.4f};
    settings.gravityModifier = 1.0f;
    settings.shape = ParticleShape::Sphere;
    auto run = [&](uint32_t seed) {
        ParticleSimulation effect(settings, seed);
        effect.Play();
        Simulate(effect, 0.5f);
        // The lambda returns by value, so the caller gets a copy that outlives the local effect.
        return effect.Instances();
    };
    const auto a = run(7);
    const auto b = run(7);
    const auto c = run(8);
    ASSERT_EQ(a.size(), 50u);
    ASSERT_EQ(c.size(), 50u);
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Exact equality is meant: the same seed and the same steps must repeat the same
        // arithmetic.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
        // One differing position is enough to show that the seed has an effect.
        differs = differs || a[i].position != c[i].position;
    }
    EXPECT_TRUE(differs);
}

TEST(ParticleSimulation, ShapesEmitWhereAndWhitherTheySay) {
    // The shape is not set, so the bounds below rest on the default one using coneAngle and
    // radius.
    ParticleEffectSettings cone = Burst(200, 10.0f);
    cone.coneAngle = 30.0f;
    cone.radius = 0.5f;
    cone.startSpeed = {1.0f, 1.0f};
    ParticleSimulation effect(cone);
    effect.SetEmitterPose(Vec3{0.0f, 0.0f, 0.0f}, math::Euler(-90.0f, 0.0f, 0.0f)); // +z turned to +y
    effect.Play();
    effect.Update(kStep);
    effect.Update(1.0f); // one second of flight at speed 1
    for (const ParticleInstance& p : effect.Instances()) {
        // A point of the 0.5 disc moved one unit within 30° of up.
        EXPECT_GT(p.position.y, std::cos(30.0f * math::kDeg2Rad) - 1e-3f);
        // At most 0.5 from the start on the disc plus sin 30° = 0.5 of sideways flight.
        EXPECT_LT(glm::length(Vec2(p.position.x, p.position.z)), 0.5f + 0.5f + 1e-3f);
    }

    ParticleEffectSettings sphere = Burst(200, 10.0f);
    sphere.shape = ParticleShape::Sphere;
    sphere.radius = 2.0f;
    // Without speed the particles stay where they were born, so the check sees the emission volume
    // itself.
    sphere.startSpeed = {0.0f, 0.0f};
    ParticleSimulation ball(sphere);
    ball.Play();
    ball.Update(kStep);
    for (const ParticleInstance& p : ball.Instances()) {
        EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
    }
}

TEST(ParticleSimulation, LocalParticlesFollowTheEmitterWorldParticlesStay) {
    for (bool world : {false, true}) {
        ParticleEffectSettings settings = Burst(1, 10.0f);
        settings.startSpeed = {0.0f, 0.0f};
        // With no radius and no speed the particle is born exactly at the emitter, so any change
        // in x comes from moving the emitter.
        settings.radius = 0.0f;
        settings.worldSpace = world;
        ParticleSimulation effect(settings);
        effect.Play();
        effect.Update(kStep);
        // Moved after the birth: a local particle is carried along to x = 5, a world one stays at
        // 0.
        effect.SetEmitterPose(Vec3{5.0f, 0.0f, 0.0f}, math::kIdentity);
        effect.Update(kStep);
        ASSERT_EQ(effect.Instances().size(), 1u);
        EXPECT_FLOAT_EQ(effect.Instances()[0].position.x, world ? 0.0f : 5.0f) << world;
    }
}

TEST(ParticleSimulation, GravityColourAndSizeOverLifetime) {
    ParticleEffectSettings settings = Burst(1, 2.0f);
    settings.startSpeed = {0.0f, 0.0f};
    settings.radius = 0.0f;
    settings.gravityModifier = 1.0f;
    settings.startSize = {2.0f, 2.0f};
    // Half green in the start colour and half blue and alpha from the curve show that the two are
    // multiplied: green 0.5 * 1, blue 1 * 0.5, alpha 1 * 0.5.
    settings.startColor = {Vec4{1.0f, 0.5f, 1.0f, 1.0f}, Vec4{1.0f, 0.5f, 1.0f, 1.0f}};
    settings.colorOverLifetime = {{0.0f, Vec4{1.0f}}, {1.0f, Vec4{1.0f, 1.0f, 0.0f, 0.0f}}};
    settings.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    ParticleSimulation effect(settings);
    effect.Play();
    effect.Update(0.5f); // born
    effect.Update(1.0f); // half its life
    ASSERT_EQ(effect.Instances().size(), 1u);
    const ParticleInstance& p = effect.Instances()[0];
    // Velocity is updated before position: it becomes -9.81 and then moves the particle for the
    // full second. The exact fall would be 4.905, and moving first would give 0.
    EXPECT_NEAR(p.position.y, -9.81f * 1.0f, 1e-4f); // one explicit step of a second
    // Start size 2 times the curve's 0.5 at half life.
    EXPECT_NEAR(p.size, 1.0f, 1e-5f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
}

} // namespace
} // namespace rs
