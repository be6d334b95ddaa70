// Navigation costs on a level of the game's size: building the mesh at scene load, one fixed step
// of a crowd of 200 agents chasing a moving goal (mean and 99th percentile per update), and one step
// of 100 fighters each held on the field (a move over the mesh that slides along its edges).

#include "platform/core/Log.h"
#include "platform/navigation/NavCrowd.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshData.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

using rs::Vec3;

constexpr float kHalfSize = 50.0f;
constexpr int kObstacles = 30;
constexpr int kAgents = 200;
constexpr float kStep = 0.02f;

// 100 × 100 m floor with 30 boxes of 1–4 m on a jittered 6 × 5 grid; the same every run.
rs::NavMeshBuilder MakeLevel() {
    rs::NavMeshBuilder builder;
    builder.AddBox(Vec3(0.0f, -0.25f, 0.0f), Vec3(kHalfSize, 0.25f, kHalfSize), rs::math::kIdentity,
                   rs::NavArea::Walkable, "floor");
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kObstacles; ++i) {
        const float x = -40.0f + 16.0f * static_cast<float>(i % 6) + (next() - 0.5f) * 6.0f;
        const float z = -40.0f + 20.0f * static_cast<float>(i / 6) + (next() - 0.5f) * 6.0f;
        const Vec3 half(0.5f + next() * 1.5f, 1.0f + next(), 0.5f + next() * 1.5f);
        builder.AddBox(Vec3(x, half.y, z), half, rs::math::Euler(0.0f, next() * 90.0f, 0.0f),
                       rs::NavArea::Obstacle, "obstacle");
    }
    return builder;
}

void BM_BuildLevelNavMesh(benchmark::State& state) {
    const rs::NavMeshBuilder builder = MakeLevel();
    int polygons = 0;
    for (auto _ : state) {
        rs::NavMeshBuildResult result = builder.Build(rs::NavMeshSettings{});
        if (!result.mesh) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        polygons = result.mesh->PolygonCount();
        benchmark::DoNotOptimize(result.mesh.get());
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildLevelNavMesh)->Unit(benchmark::kMillisecond);

// One physics step of a squad of 100 members held on the field: each moves 0.3 m (full speed) from
// its place on a ring towards a point 0.3 m further out, many of them into an obstacle's side.
void BM_HoldHundredFightersOnTheField(benchmark::State& state) {
    rs::NavMeshBuildResult result = MakeLevel().Build(rs::NavMeshSettings{});
    if (!result.mesh) {
        state.SkipWithError(result.error.c_str());
        return;
    }
    std::vector<std::pair<Vec3, Vec3>> moves;
    for (int i = 0; i < 100; ++i) {
        const float a = static_cast<float>(i) * 0.37f;
        const float r = 3.0f + static_cast<float>(i % 10) * 3.5f;
        const Vec3 from(r * std::sin(a), 0.0f, r * std::cos(a));
        moves.emplace_back(from, from + Vec3(std::sin(a), 0.0f, std::cos(a)) * 0.3f);
    }
    for (auto _ : state) {
        for (const auto& [from, to] : moves) {
            benchmark::DoNotOptimize(result.mesh->MoveAlongSurface(from, to, 3.0f));
        }
    }
}
BENCHMARK(BM_HoldHundredFightersOnTheField)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdateChasingGoal(benchmark::State& state) {
    rs::NavMeshBuildResult level = MakeLevel().Build(rs::NavMeshSettings{});
    if (!level.mesh) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    rs::NavCrowd crowd(*level.mesh, kAgents);
    std::vector<rs::NavAgentId> agents;
    for (int i = 0; static_cast<int>(agents.size()) < kAgents && i < 4 * kAgents; ++i) {
        // Agents start on a grid; points inside obstacles are refused and skipped.
        const Vec3 feet(-45.0f + 4.5f * static_cast<float>(i % 21), 0.0f,
                        -45.0f + 4.5f * static_cast<float>(i / 21));
        rs::NavAgentParams params;
        params.stoppingDistance = 1.0f + static_cast<float>(i % 5);
        if (level.mesh->SamplePosition(feet, 0.5f)) {
            if (const rs::NavAgentId id = crowd.AddAgent(feet, params); id != 0) {
                agents.push_back(id);
            }
        }
    }
    std::vector<double> microseconds;
    float time = 0.0f;
    for (auto _ : state) {
        // The goal circles the level's centre at 2 m/s; every agent is told every step.
        time += kStep;
        const Vec3 goal(20.0f * std::cos(time * 0.1f), 0.0f, 20.0f * std::sin(time * 0.1f));
        const auto start = std::chrono::steady_clock::now();
        for (rs::NavAgentId id : agents) {
            crowd.SetDestination(id, goal);
        }
        crowd.Update(kStep);
        const auto end = std::chrono::steady_clock::now();
        microseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    double sum = 0.0;
    for (double us : microseconds) {
        sum += us;
    }
    state.counters["agents"] = static_cast<double>(agents.size());
    state.counters["mean_us"] = sum / static_cast<double>(microseconds.size());
    state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}
// 1500 steps: 30 s of game time, long enough for the crowd to converge and jostle round the goal.
BENCHMARK(BM_CrowdUpdateChasingGoal)->Iterations(1500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    rs::Log::SetConsoleOutput(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
