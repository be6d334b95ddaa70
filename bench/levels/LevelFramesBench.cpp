// Every battle level played as the level tests play it: the game started on the merge grid, the
// level loaded from there and played by the autopilot until it wins. Each frame's main-thread CPU
// time is taken; the counters are the load, the first battle frame, the battle's median, 99th
// percentile and longest frame (with its number and where its time went), the longest frame that
// loaded the level again (a continue after a defeat), and the game seconds the win took (the level
// tests' figure, to see that the battle still ends as before). A boss level starts from the save of a
// player who has played the levels before it, as in the level tests.
//
// RS_LEVEL_FRAMES_OVER=MS prints every frame longer than MS with its parts (physics, update,
// systems), to find what a long frame does.

#include "TestEngine.h"
#include "WholeGame.h"
#include "flow/LevelCatalog.h"
#include "game/Autopilot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "progress/SaveSystem.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMostFrames = 180 * kFramesPerSecond;
constexpr std::array<int32_t, 9> kVeteranGrid = {5, 0, 0, 0, 0, 0, 0, 0, 0};

double ThreadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void LevelFrames(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    const char* over = std::getenv("RS_LEVEL_FRAMES_OVER");
    const double printOver = over != nullptr ? std::atof(over) : -1.0;
    for (auto _ : state) {
        state.PauseTiming();
        rs::test::TestEngine t;
        if (!rs::test::StartWholeGame(t)) {
            state.SkipWithError("the merge grid did not load");
            return;
        }
        // As the game starts: every sound effect decoded before the battle (a test engine starts
        // with no clips).
        rs::AudioSystem::Get().Preload(rs::Assets::List("sounds", ".wav"));
        rs::Engine& engine = t.engine();
        if (index >= engine.SceneCount()) {
            state.SkipWithError("no such scene");
            return;
        }
        if (rs::LevelCatalog::Describe(index).boss) {
            rs::SaveData& save = rs::SaveSystem::instance()->Data();
            save.gridObjs = kVeteranGrid;
            save.actualLevelNumber = index;
            save.lastLevelIndex = index;
            save.membersBought = 15;
        }
        state.ResumeTiming();

        // As the level tests load it (the same frames, so the same battle): the load, then its first
        // frame, which starts every object of the scene and builds the navigation mesh.
        double start = ThreadMs();
        if (!engine.LoadSceneNow(index)) {
            state.SkipWithError("the level did not load");
            return;
        }
        const double loadMs = ThreadMs() - start;
        start = ThreadMs();
        engine.Frame(1.0f / kFramesPerSecond);
        const double firstMs = ThreadMs() - start;
        // A frame that ends with a load (a continue after a defeat loads the level again) is a load
        // frame, not a battle frame.
        int loads = 0;
        engine.sceneLoaded().Subscribe([&loads](int) { ++loads; });
        std::vector<double> reloads;

        rs::Autopilot autopilot;
        std::vector<double> battle;
        battle.reserve(kMostFrames);
        rs::FrameTimings longestParts;
        size_t longestAt = 0;
        int frame = 0;
        for (; frame < kMostFrames; ++frame) {
            autopilot.OnFrame(engine, frame);
            if (autopilot.CurrentView() == rs::Autopilot::View::Win) {
                break;
            }
            start = ThreadMs();
            engine.Frame(1.0f / kFramesPerSecond);
            const double ms = ThreadMs() - start;
            if (loads > 0) {
                loads = 0;
                reloads.push_back(ms);
                continue;
            }
            if (battle.empty() || ms > battle[longestAt]) {
                longestAt = battle.size();
                longestParts = engine.timings();
            }
            battle.push_back(ms);
            if (printOver >= 0.0 && ms > printOver) {
                const rs::FrameTimings& p = engine.timings();
                std::printf("%s frame %d: %.2f ms (physics %.2f in %d steps, update %.2f, systems %.2f)\n",
                            engine.Scenes()[static_cast<size_t>(index)].name.c_str(), frame, ms, p.physicsMs,
                            p.physicsSteps, p.updateMs, p.systemsMs);
            }
        }
        if (autopilot.CurrentView() != rs::Autopilot::View::Win) {
            state.SkipWithError("the autopilot did not win");
            return;
        }
        state.counters["load_ms"] = loadMs;
        state.counters["first_ms"] = firstMs;
        state.counters["reload_max_ms"] =
            reloads.empty() ? 0.0 : *std::max_element(reloads.begin(), reloads.end());
        state.counters["median_ms"] = Percentile(battle, 0.5);
        state.counters["p99_ms"] = Percentile(battle, 0.99);
        state.counters["max_ms"] = battle.empty() ? 0.0 : battle[longestAt];
        state.counters["max_at"] = static_cast<double>(longestAt);
        state.counters["max_physics_ms"] = longestParts.physicsMs;
        state.counters["max_update_ms"] = longestParts.updateMs;
        state.counters["max_systems_ms"] = longestParts.systemsMs;
        state.counters["won_s"] = static_cast<double>(frame) / kFramesPerSecond;
        state.SetLabel(engine.Scenes()[static_cast<size_t>(index)].name);
    }
}
BENCHMARK(LevelFrames)->DenseRange(1, 14)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
