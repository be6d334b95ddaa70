// Every battle level of the build list loaded and its first frame run (the navigation mesh is built
// then), headless, in an engine that has shown the merge grid: what a player waits for between
// pressing play and seeing the battle. The first load of a level in a run also fills the template,
// mesh and model caches; later ones find them filled.

#include "TestEngine.h"
#include "WholeGame.h"
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The game started on the merge grid, once for the whole run.
rs::Engine& Shared() {
    static rs::test::TestEngine t;
    static const bool started = rs::test::StartWholeGame(t);
    (void)started;
    t.ClearLog();
    return t.engine();
}

void LevelLoadAndFirstFrame(benchmark::State& state) {
    rs::Engine& engine = Shared();
    const int index = static_cast<int>(state.range(0));
    if (index >= engine.SceneCount()) {
        state.SkipWithError("no such scene");
        return;
    }
    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!engine.LoadSceneNow(index)) {
            state.SkipWithError("the level did not load");
            break;
        }
        engine.Frame(1.0f / 60.0f);
        if (first) {
            state.counters["first_ms"] =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            first = false;
        }
        state.PauseTiming();
        engine.LoadSceneNow(0); // back to the grid, as between two battles
        engine.Frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
    state.SetLabel(engine.Scenes()[static_cast<size_t>(index)].name);
}
BENCHMARK(LevelLoadAndFirstFrame)->DenseRange(1, 14)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
