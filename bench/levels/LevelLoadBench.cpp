// Every battle level of the build list loaded and its first frame run (the navigation mesh is built
// then), headless, in an engine that has shown the merge grid: what a player waits for between
// pressing play and seeing the battle. The first load of a level in a run also fills the template,
// mesh and model caches; later ones find them filled.

#include "game/GameModules.h"
#include "platform/Engine.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

struct LevelEngine {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "rs-bench-levels";
    std::unique_ptr<rs::Engine> engine;

    LevelEngine() {
        rs::Log::SetConsoleOutput(false);
        rs::RegisterAllTypes();
        std::filesystem::create_directories(dataDir);
        rs::EngineOptions options;
        options.dataDir = dataDir.string();
        engine = std::make_unique<rs::Engine>(options);
        std::vector<std::string> errors;
        engine->Initialise(errors);
        rs::InstallSystems(*engine);
        engine->LoadSceneNow(0);
        engine->Frame(1.0f / 60.0f);
    }
    ~LevelEngine() {
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }
};

LevelEngine& Shared() {
    static LevelEngine shared;
    return shared;
}

void LevelLoadAndFirstFrame(benchmark::State& state) {
    rs::Engine& engine = *Shared().engine;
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
BENCHMARK(LevelLoadAndFirstFrame)->DenseRange(1, 13)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
