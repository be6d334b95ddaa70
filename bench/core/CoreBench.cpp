// The engine core's own costs: object churn and the per-frame walk over idle components.

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// Overrides Update with next to no work, so what a frame costs is mainly the engine's walk to
// reach it.
struct Idle : rs::Component {
    int counter = 0;
    void Update() override { ++counter; }
};
struct Plain : rs::Component {
    float value = 1.0f;
};
struct Other : rs::Component {
    rs::Ref<rs::GameObject> target;
};

void CreateAndDestroy10k(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    rs::Engine engine;
    rs::World& world = engine.world();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            rs::GameObject& object = world.CreateObject("unit");
            object.AddComponent<Idle>();
            object.AddComponent<Plain>();
            object.AddComponent<Other>();
            world.Destroy(&object);
        }
        // The flush is inside the timed loop, so clearing the batch counts towards each iteration
        // along with creating it.
        world.FlushDestroyed(0.0);
    }
    // An item is one object with its three components, so the rate reads as objects per second: 3
    // iterations make 30,000 items.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(CreateAndDestroy10k)->Unit(benchmark::kMillisecond);

void FrameOf1000IdleComponents(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    rs::Engine engine;
    rs::World& world = engine.world();
    for (int i = 0; i < 1000; ++i) {
        world.CreateObject("idle").AddComponent<Idle>();
    }
    // One frame runs untimed, so that first-frame start-up work is not measured with the steady
    // frames.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(FrameOf1000IdleComponents)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
