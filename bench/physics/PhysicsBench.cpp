// Physics world costs: a battle-sized step, a wide overlap query, and how a step scales with the
// number of bodies. Run a release build: rs_physics_bench --benchmark_repetitions=5
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <vector>

namespace rs {
namespace {

// All three rotation axes are frozen, so bodies stay upright however they are pushed. The
// remaining fields keep their defaults unless the caller changes them before Create.
BodyDesc Make(uint32_t id, ShapeDesc shape, MotionType motion, Vec3 position) {
    BodyDesc d;
    d.userId = id;
    d.shape = std::move(shape);
    d.motion = motion;
    d.position = position;
    d.freezeRotation = {true, true, true};
    return d;
}

// Shared by the battle and scaling benchmarks. Ids are 1 for the floor, from 100 for capsules and
// from 10000 for projectiles, so they stay distinct up to 9900 capsules.
struct Scene {
    PhysicsWorld world;
    std::vector<PhysicsHandle> capsules;
    std::vector<PhysicsHandle> projectiles;
    std::vector<Vec3> projectilePositions;
    int frame = 0;

    // Capsules on a grid 1.2 m apart, on a floor, walking in slow circles so they stay awake and
    // bump into each other.
    explicit Scene(int capsuleCount, int projectileCount = 0) {
        world.Create(Make(1, ShapeDesc::Box({400, 1, 400}), MotionType::Static, {0, -0.5f, 0}));
        // The smallest square grid that holds them all: for 300 the root is 17.3, so there are 18
        // columns, 16 full rows and a last row of 12.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(capsuleCount))));
        for (int i = 0; i < capsuleCount; ++i) {
            const Vec3 p{static_cast<float>(i % side) * 1.2f, 1.0f, static_cast<float>(i / side) * 1.2f};
            capsules.push_back(
                world.Create(Make(100 + i, ShapeDesc::Capsule(0.4f, 2.0f), MotionType::Dynamic, p)));
        }
        for (int i = 0; i < projectileCount; ++i) {
            // The extra 0.6 m puts each projectile midway between two capsule columns. They start
            // 1 m behind one another along z. The column count comes from the capsules, so
            // projectiles need at least one capsule.
            BodyDesc d =
                Make(10000 + i, ShapeDesc::Sphere(0.1f), MotionType::Kinematic,
                     {static_cast<float>(i % side) * 1.2f + 0.6f, 1.0f, -5.0f - static_cast<float>(i)});
            d.isTrigger = true;
            d.continuousTrigger = true;
            projectilePositions.push_back(d.position);
            projectiles.push_back(world.Create(d));
        }
        // Lets the bodies settle and meet before any timing starts.
        for (int i = 0; i < 50; ++i) {
            Step();
        }
    }

    void Step() {
        ++frame;
        for (size_t i = 0; i < capsules.size(); ++i) {
            // Neighbouring capsules are one radian apart in phase, so they walk in different
            // directions.
            const float a = 0.02f * static_cast<float>(frame) + static_cast<float>(i);
            // The vertical speed is kept so that gravity still acts.
            world.SetVelocity(capsules[i],
                              {2.0f * std::cos(a), world.GetVelocity(capsules[i]).y, 2.0f * std::sin(a)});
        }
        for (size_t i = 0; i < projectiles.size(); ++i) {
            Vec3& p = projectilePositions[i];
            p.z += 40.0f * world.GetFixedStep(); // 40 m/s
            // Past 40 m a projectile goes back to -10 and crosses the capsules again, so the load
            // does not fade during a long run.
            if (p.z > 40.0f) {
                p.z = -10.0f;
            }
            world.MovePosition(projectiles[i], p);
        }
        world.Step();
        benchmark::DoNotOptimize(world.Events().data());
    }
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    // With no samples there is nothing to divide by or index, so no counters are set.
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double m : micros) {
        sum += m;
    }
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    // 250 samples give index 250 * 99 / 100 = 247, which leaves two slower ones above it.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_BattleStep(benchmark::State& state) {
    Scene scene(300, 100);
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.Step();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    PhysicsWorld world;
    uint32_t id = 1;
    // 500 colliders over a 100 × 100 m area: static boxes, dynamic capsules, trigger spheres.
    for (int i = 0; i < 500; ++i) {
        // The multipliers spread the colliders without random numbers: i = 3 gives 111 % 100 = 11
        // and 183 % 100 = 83, so x = -39 and z = 33. The pattern repeats after 100.
        const Vec3 p{static_cast<float>((i * 37) % 100) - 50.0f, 1.0f,
                     static_cast<float>((i * 61) % 100) - 50.0f};
        if (i % 3 == 0) {
            world.Create(Make(id++, ShapeDesc::Box({1, 2, 1}), MotionType::Static, p));
        } else if (i % 3 == 1) {
            BodyDesc d = Make(id++, ShapeDesc::Capsule(0.4f, 2.0f), MotionType::Dynamic, p);
            // There is no floor in this world, so gravity would make the capsules fall.
            d.useGravity = false;
            world.Create(d);
        } else {
            BodyDesc d = Make(id++, ShapeDesc::Sphere(0.5f), MotionType::Static, p);
            d.isTrigger = true;
            world.Create(d);
        }
    }
    world.Step();
    std::vector<uint32_t> found;
    for (auto _ : state) {
        world.OverlapSphere({3, 1, -2}, 45.0f, kAllLayers, true, found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

void BM_StepPerBody(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.Step();
    }
    state.SetComplexityN(state.range(0));
    // The rate is bodies stepped per second; inverting it gives the time for one body in one step.
    // 1000 steps of 400 bodies in 0.2 s make half a microsecond.
    state.counters["us_per_body"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Each count doubles the last, and the fit against N shows whether the step time grows in
// proportion to the bodies.
BENCHMARK(BM_StepPerBody)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
