// Scene 0 (the merge grid) loaded and its first frame run, headless, from a fresh engine: what a
// player waits for between starting the game and seeing the grid (window and GL set-up excluded).

#include "game/GameModules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace {

void Scene0LoadAndFirstFrame(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    rs::RegisterAllTypes();
    const auto dataDir = std::filesystem::temp_directory_path() / "rs-bench-scene0";
    std::filesystem::create_directories(dataDir);
    for (auto _ : state) {
        rs::EngineOptions options;
        options.dataDir = dataDir.string();
        rs::Engine engine(options);
        std::vector<std::string> errors;
        engine.Initialise(errors);
        rs::InstallSystems(engine);
        if (!engine.LoadSceneNow(0)) {
            state.SkipWithError("scene 0 did not load");
            break;
        }
        engine.Frame(1.0f / 60.0f);
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(Scene0LoadAndFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
