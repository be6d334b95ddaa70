// Hunting bots with their strategies and three towers against a 100-member squad.
//   BM_BattleGameWork/N: the game's own per-frame work (the manager's and every bot's and tower's
//                        frame step, including their overlap queries and the shots they create), N bots.
//   BM_BattleFullFrame/N: a whole engine frame (physics, navigation, animation and the rest).
#include "../../tests/battle/BattleWorld.h"
#include "BattleSetups.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "battle/TowerManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>

namespace rs {
namespace {

struct Battle {
    explicit Battle(int bots) {
        std::string extra = R"({"name": "PlayerTeam", "components": [{"type": "TeamManager"}]})";
        for (int i = 0; i < 100; ++i) {
            extra += R"(, {"template": "templates/team/Member_1.json", "name": "M)" + std::to_string(i) +
                     R"(", "position": [)" + std::to_string(i % 10 - 5) + ", 0, " +
                     std::to_string(i / 10 - 5) + "]}";
        }
        extra += test::BotRings(bots, 4, 18.0f);
        extra += test::TowerRow(3, -40.0f, 40.0f, 45.0f);
        ok = w.Load("", extra);
        for (int i = 0; i < 100; ++i) {
            if (GameObject* m = w.t.Find("M" + std::to_string(i))) {
                TeamManager::instance()->AddMember(*m);
                m->GetComponent<PlayerController>()->SetEnabled(false);
            }
        }
        w.t.Frame(70); // every bot has refreshed its plan and hunts
        for (EnemyController* b : w.t.world().FindObjectsOfType<EnemyController>()) {
            controllers.push_back(b);
        }
        towers = w.t.world().FindObjectsOfType<TowerManager>();
        manager = w.t.world().FindObjectOfType<BattleManager>();
    }
    test::BattleWorld w;
    bool ok = false;
    std::vector<EnemyController*> controllers;
    std::vector<TowerManager*> towers;
    BattleManager* manager = nullptr;
};

void BM_BattleGameWork(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    if (!battle.ok) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (auto _ : state) {
        if (battle.manager != nullptr) {
            battle.manager->Update(); // the due bots' search for their nearest member (on the workers)
        }
        for (EnemyController* c : battle.controllers) {
            if (c->isActiveAndEnabled()) {
                c->Update();
            }
        }
        for (TowerManager* t : battle.towers) {
            t->Update();
        }
        // The rest of the frame (physics, navigation, shots flying and expiring) is not counted.
        state.PauseTiming();
        battle.w.t.Frame();
        state.ResumeTiming();
    }
    state.counters["bots"] = static_cast<double>(battle.controllers.size());
    state.counters["us_per_bot"] =
        benchmark::Counter(static_cast<double>(battle.controllers.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_BattleGameWork)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);

void BM_BattleFullFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    if (!battle.ok) {
        state.SkipWithError("scene failed to load");
        return;
    }
    for (auto _ : state) {
        battle.w.t.Frame();
    }
}
BENCHMARK(BM_BattleFullFrame)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
} // namespace rs

int main(int argc, char** argv) {
    rs::Log::SetConsoleOutput(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
