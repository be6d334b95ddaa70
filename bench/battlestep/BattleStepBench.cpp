// One physics step of a busy battle through the real engine: 300 dynamic capsules, 200 navigation
// agents chasing a goal that moves, 100 fast trigger projectiles, on a 100 × 100 m floor. Measures
// Engine::StepPhysics (the components' fixed steps, the crowd update and the Bullet step with its
// contacts) and reports the mean and the 99th percentile.

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/app/PlatformModules.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "samples/Projectile.h"
#include "samples/SamplesModule.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

#ifndef RS_AGENTS
#define RS_AGENTS 200
#endif
#ifndef RS_SHOTS
#define RS_SHOTS 100
#endif
constexpr int kAgents = RS_AGENTS;
constexpr int kShots = RS_SHOTS;

nlohmann::json BattleScene() {
    using nlohmann::json;
    json objects = json::array();
    objects.push_back({{"name", "Ground"},
                       {"layer", "Ground"},
                       {"position", {0, -0.25, 0}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {100, 0.5, 100}}},
                         {{"type", "NavMeshSurface"}, {"size", {100, 0.5, 100}}}}}});
    for (int i = 0; i < 300; ++i) {
        const float x = static_cast<float>(i % 20) * 2.5f - 24.0f;
        const float z = static_cast<float>(i / 20) * 2.5f - 30.0f;
        objects.push_back(
            {{"name", "Capsule"},
             {"layer", "Team"},
             {"position", {x, 1.0f + static_cast<float>(i % 3), z}},
             {"components",
              {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 2}},
               {{"type", "Rigidbody"}, {"mass", 1}, {"freezeRotationX", true}, {"freezeRotationZ", true}}}}});
    }
    for (int i = 0; i < kAgents; ++i) {
        const float x = static_cast<float>(i % 20) * 2.0f - 20.0f;
        const float z = static_cast<float>(i / 20) * 2.0f + 10.0f;
        objects.push_back(
            {{"name", "Agent"},
             {"layer", "Bot"},
             {"position", {x, 0, z}},
             {"components", {{{"type", "NavMeshAgent"}, {"speed", 3.5}, {"acceleration", 8}}}}});
    }
    for (int i = 0; i < kShots; ++i) {
        const float x = static_cast<float>(i % 25) * 2.0f - 25.0f;
        objects.push_back({{"name", "Shot"},
                           {"layer", "Projectile"},
                           {"position", {x, 1.0f, -40.0f + static_cast<float>(i / 25)}},
                           {"components",
                            {{{"type", "SphereCollider"}, {"radius", 0.15}, {"isTrigger", true}},
                             {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                             {{"type", "Projectile"}, {"velocity", {0, 0, 40}}}}}});
    }
    return json{{"objects", objects}};
}

void BattleStep(benchmark::State& state) {
    rs::Log::SetConsoleOutput(false);
    rs::RegisterPlatformTypes();
    rs::RegisterSampleTypes();
    const auto dataDir = std::filesystem::temp_directory_path() / "rs-bench-battlestep";
    std::filesystem::create_directories(dataDir);
    rs::EngineOptions options;
    options.dataDir = dataDir.string();
    rs::Engine engine(options);
    std::vector<std::string> errors;
    engine.Initialise(errors);
    rs::InstallPlatformSystems(engine);
    if (!engine.LoadSceneJson(BattleScene(), "battle-step")) {
        state.SkipWithError("scene did not load");
        return;
    }
    std::vector<rs::NavMeshAgent*> agents = engine.world().FindObjectsOfType<rs::NavMeshAgent>();
    std::vector<rs::Rigidbody*> walkers;
    for (rs::Rigidbody* body : engine.world().FindObjectsOfType<rs::Rigidbody>()) {
        if (!body->isKinematic()) {
            walkers.push_back(body);
        }
    }
    std::vector<rs::Projectile*> shots = engine.world().FindObjectsOfType<rs::Projectile>();
    engine.Frame(1.0f / 60.0f);
    std::vector<double> micros;
    int step = 0;
    for (auto _ : state) {
        // The goal circles the field; agents are told where it is every half second.
        if (step % 25 == 0) {
            const float a = static_cast<float>(step) * 0.01f;
            const rs::Vec3 goal{20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)};
            for (rs::NavMeshAgent* agent : agents) {
                agent->SetDestination(goal);
            }
        }
        // The capsules keep walking (so they never sleep) and bump into their neighbours; shots that left the
        // field come back to its start.
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float turn = static_cast<float>(step + static_cast<int>(i) * 7) * 0.02f;
            walkers[i]->SetVelocity(
                rs::Vec3{std::sin(turn) * 2.0f, walkers[i]->velocity().y, std::cos(turn) * 2.0f});
        }
        for (rs::Projectile* shot : shots) {
            // Shots fly to and fro across the field (a teleport would become one long sweep).
            const float z = shot->transform().position().z;
            if ((z > 45.0f && shot->velocity.z > 0.0f) || (z < -45.0f && shot->velocity.z < 0.0f)) {
                shot->velocity.z = -shot->velocity.z;
            }
            shot->hits = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        engine.StepPhysics();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++step;
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double m : micros) {
        sum += m;
    }
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = micros[static_cast<size_t>(static_cast<double>(micros.size() - 1) * 0.99)];
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BattleStep)->Iterations(1500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
