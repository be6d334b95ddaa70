// The squad's own per-frame work: the bot scan, the steering step and every member's physics step
// (follow, turn, target choice, aim and fire) with members engaging 200 stationary targets; the
// ring layout alone; and a whole headless engine frame of the same battle for comparison.
#include "BattleSetups.h"
#include "SquadWorld.h"
#include "battle/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "team/PlayerController.h"
#include "team/TeamController.h"
#include "team/TeamManager.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace rs {
namespace {

// A squad and its targets, ready to step. The raw pointers refer to objects living in t's world,
// so they must not be used after t is gone. If the scene fails to load, team stays null, and
// callers must check that before calling GameStep.
struct SquadBattle {
    test::TestEngine t;
    TeamManager* team = nullptr;
    TeamController* steering = nullptr;
    std::vector<PlayerController*> members;

    SquadBattle(int memberCount, int targetCount) {
        test::RegisterSquadModules(t);
        std::string targets;
        for (int i = 0; i < targetCount; ++i) {
            const float a = static_cast<float>(i) * 2.399963f; // golden angle: spread evenly
            // The distance grows evenly from 20 towards 40, which is never quite reached: of 200
            // targets, number 100 stands at 30 and number 199 at 39.9.
            const float r = 20.0f + 20.0f * static_cast<float>(i) / static_cast<float>(targetCount);
            targets += std::string(i ? "," : "") +
                       R"({"template": "templates/team/SquadTarget.json", "name": "T)" + std::to_string(i) +
                       R"(", "position": [)" + std::to_string(r * std::sin(a)) + ", 0, " +
                       std::to_string(r * std::cos(a)) + "]}";
        }
        if (!t.LoadScene(test::SquadScene(targets))) {
            return;
        }
        test::StartSquad(t, {0, 0, 0, 0, 1, 0, 0, 0, 0});
        team = TeamManager::instance();
        steering = TeamController::instance();
        test::RecruitUpTo(t, memberCount);
        t.Frame(2);
        // Collected once, after recruiting and two frames. GameStep walks this list, so members
        // joining later would not be stepped.
        for (const Ref<Transform>& m : team->TeamMemberTransforms()) {
            members.push_back(m->gameObject().GetComponent<PlayerController>());
        }
        // Full deflection to the right: points move, members follow and turn.
        steering->SetMoveDirection({1, 0, 0});
        steering->moveCoef = 1.0f;
    }

    // Calls the scripts directly instead of running an engine frame, so the rest of the engine's
    // work stays out of the measurement. The members go last, after the scan and the steering.
    void GameStep() {
        team->Update();
        steering->FixedUpdate();
        for (PlayerController* m : members) {
            m->FixedUpdate();
        }
    }
};

void BM_SquadGameWork(benchmark::State& state) {
    Log::SetConsoleOutput(false);
    SquadBattle battle(static_cast<int>(state.range(0)), 200);
    if (battle.team == nullptr) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (auto _ : state) {
        battle.GameStep();
        // GameStep returns nothing to hand to DoNotOptimize, so this makes the compiler treat its
        // memory writes as needed.
        benchmark::ClobberMemory();
    }
    state.counters["members"] = static_cast<double>(battle.members.size());
    // The rate is member steps per second, and inverting it gives seconds per member step. With
    // 300 members, 1,000 iterations in 0.06 s give 5,000,000 per second, inverted to 2e-7 s, or
    // 200 ns.
    state.counters["per_member_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(battle.members.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Gives the linear fit requested by Complexity its N: the squad size asked for, not the number
    // of members collected.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SquadGameWork)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Runs the same battle through the engine's whole frame. GameStep is not called here, as that
// would add the squad's work a second time.
void BM_SquadEngineFrame(benchmark::State& state) {
    Log::SetConsoleOutput(false);
    SquadBattle battle(static_cast<int>(state.range(0)), 200);
    if (battle.team == nullptr) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (auto _ : state) {
        battle.t.Frame();
    }
}
BENCHMARK(BM_SquadEngineFrame)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_RingLayout(benchmark::State& state) {
    // Sized once outside the loop, so allocating the vector is not timed; each pass lays out the
    // same points again.
    std::vector<Vec3> points(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TeamManager::LayoutFormation(points, 0.4f, 0.2f);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_RingLayout)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
