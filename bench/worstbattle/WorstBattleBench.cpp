// The worst battle as whole headless engine frames on one core: a squad of 300 (a full grid of
// level-1 units plus recruits), 200 hunting bots, 3 towers with their owners, and the shots they fire
// at each other, with every system on (physics, navigation, animation, particles, interface layout)
// and the render queue built on the CPU after each frame (culling, batching, instance packing; no GL).
// The same battle at 2× and 4× the crowd (600/400/200 and 1,200/800/400... towers: 6 and 12).
//
// Fighters are kept alive (their health is topped up between frames, outside the timing) so that the
// battle stays the same size for every measured frame. Reports the mean and the 99th percentile of
// the frame, the cost per fighter, the shots in flight and the heap allocations per frame (over all
// measured frames and over their second half, and how many frames allocated at all).
//
//   --benchmark_filter=... as usual; RS_FRAMES=N measures N frames instead of 2,000;
//   RS_FORMATION=dense packs the squad with the formation component's defaults instead of the
//   levels' values.
#include "BattleSetups.h"
#include "HeapCounter.h"
#include "SquadWorld.h"
#include "battle/EnemyController.h"
#include "battle/TowerManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BulletBlockPool.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderQueue.h"
#include "platform/ui/Slider.h"
#include "team/BaseCharacter.h"
#include "team/PlayerController.h"
#include "team/TeamManager.h"
#include "weapons/BaseAmmo.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {
namespace {

constexpr int kWarmupFrames = 120;

// CPU time of the calling thread (the figure that a loaded machine disturbs least).
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

struct WorstBattle {
    test::TestEngine t;
    TeamManager* team = nullptr;
    std::vector<Ref<BaseCharacter>> fighters;
    bool ok = false;

    // The CPU half of the render frame.
    RenderQueue queue;
    std::vector<RenderItem> items;
    std::vector<Bounds> meshBounds{Bounds{}};
    std::unordered_map<const MeshData*, MeshId> meshIds;
    std::unordered_map<const Material*, MaterialId> materialIds;

    WorstBattle(int members, int bots, int towers) {
        test::RegisterSquadModules(t);
        // Bots in rings around the squad, towers in a row beyond them.
        std::string objects = test::BattleFrameObjects(160) + test::BotRings(bots, 6, 22.0f) +
                              test::TowerRow(towers, -60.0f, 60.0f, 55.0f);
        // The squad in the levels' formation (rings 1.5 m apart, points 1.5 m apart along a ring):
        // the component's defaults (rings 0.2 m apart for capsules 0.8 m wide) pack the members four
        // deep into each other, which no level does. RS_FORMATION=dense measures that packing.
        const char* formation = std::getenv("RS_FORMATION");
        const bool dense = formation != nullptr && std::string(formation) == "dense";
        const std::string roster =
            dense ? "" : R"(, "prefabColliderRadius": 0.75, "offsetBetweenWaves": 1.5)";
        if (!t.LoadScene(test::SquadScene(objects, roster))) {
            return;
        }
        test::StartSquad(t, {1, 1, 1, 1, 1, 1, 1, 1, 1});
        team = TeamManager::instance();
        if (team == nullptr) {
            return;
        }
        test::RecruitUpTo(t, members);
        t.Frame(kWarmupFrames); // bots wake and hunt, towers have spawned their owners, shots fly
        for (BaseCharacter* f : t.world().FindObjectsOfType<BaseCharacter>()) {
            fighters.emplace_back(f);
        }
        ok = true;
    }

    // Tops up every living fighter; returns how many there are. (A fighter that took more than its
    // health in one frame dies; a tower spawns a new owner.)
    size_t TopUpHealth() {
        size_t alive = 0;
        for (const Ref<BaseCharacter>& ref : fighters) {
            BaseCharacter* f = ref.Get();
            if (f == nullptr || f->IsDead()) {
                continue;
            }
            ++alive;
            if (Slider* bar = f->Healthbar()) {
                bar->SetValue(bar->maxValue());
            }
        }
        return alive;
    }

    void BuildRenderQueue() {
        items.clear();
        for (const MeshRenderer* r : MeshRenderer::enabledRenderers()) {
            const MeshData* mesh = r->sharedMesh().get();
            if (mesh == nullptr) {
                continue;
            }
            auto [m, addedMesh] = meshIds.try_emplace(mesh, static_cast<MeshId>(meshBounds.size()));
            if (addedMesh) {
                meshBounds.push_back(mesh->bounds);
            }
            const Material* material = r->materials.empty() ? nullptr : r->materials.front().material.get();
            auto [mat, addedMaterial] =
                materialIds.try_emplace(material, static_cast<MaterialId>(materialIds.size() + 1));
            RenderItem item;
            item.mesh = m->second;
            item.material = mat->second;
            item.model = r->transform().localToWorldMatrix();
            item.tint = r->color;
            item.castShadows = r->castShadows;
            items.push_back(item);
        }
        CameraData camera;
        camera.position = {0, 30, -30};
        camera.view = projection::View(camera.position, math::Euler(45, 0, 0));
        camera.projection = projection::Perspective(60.0f, 720.0f / 1280.0f, 0.3f, 500.0f);
        const Frustum view = projection::FrustumFromMatrix(camera.projection * camera.view);
        const Mat4 light = RenderQueue::FitShadow(camera, {0.3f, -1.0f, 0.5f}, 60.0f, 40.0f, 2048);
        const Frustum shadow = projection::FrustumFromMatrix(light);
        queue.Build(items, meshBounds, view, &shadow);
        benchmark::DoNotOptimize(queue.Instances().data());
    }
};

size_t ShotsInFlight(World& world) {
    size_t shots = 0;
    for (BaseAmmo* p : world.FindObjectsOfType<BaseAmmo>()) {
        shots += p->isActiveAndEnabled() ? 1 : 0;
    }
    return shots;
}

void BM_WorstBattleFrame(benchmark::State& state) {
    Log::SetConsoleOutput(false);
    const int scale = static_cast<int>(state.range(0));
    WorstBattle battle(300 * scale, 200 * scale, 3 * scale);
    if (!battle.ok) {
        state.SkipWithError("scene failed to load");
        return;
    }
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    cpuMicros.reserve(static_cast<size_t>(state.max_iterations));
    long allocations = 0;
    std::vector<long> frameAllocations;
    frameAllocations.reserve(static_cast<size_t>(state.max_iterations));
    // Bullet's own: what it asked its allocator for, and what of that reached the heap.
    std::vector<long> frameBulletRequests;
    std::vector<long> frameBulletHeap;
    frameBulletRequests.reserve(static_cast<size_t>(state.max_iterations));
    frameBulletHeap.reserve(static_cast<size_t>(state.max_iterations));
    // RS_ALLOC_TRACE=1: a backtrace of every allocation over the second half of the frames, on stderr.
    const bool trace = std::getenv("RS_ALLOC_TRACE") != nullptr;
    double shots = 0.0;
    double alive = 0.0;
    double pairs = 0.0;
    double sharedObjects = 0.0;
    double swept = 0.0;
    double touching = 0.0;
    PhysicsSystem::TargetFigures targetsBefore;
    uint64_t stepsBefore = 0;
    if (PhysicsSystem* physics = PhysicsSystem::Current()) {
        targetsBefore = physics->TaggedFigures();
    }
    if (Engine* engine = Engine::Current()) {
        stepsBefore = engine->time().fixedStepCount;
    }
    for (auto _ : state) {
        state.PauseTiming();
        alive += static_cast<double>(battle.TopUpHealth());
        shots += static_cast<double>(ShotsInFlight(battle.t.world()));
        if (PhysicsSystem* physics = PhysicsSystem::Current()) {
            pairs += static_cast<double>(physics->world().SharedPairCount());
            sharedObjects += static_cast<double>(physics->world().SharedObjectCount());
            swept += static_cast<double>(physics->world().SweptObjectCount());
            touching += static_cast<double>(physics->world().TouchingPairCount());
        }
        if (trace && frameAllocations.size() == static_cast<size_t>(state.max_iterations) / 2) {
            test::heap::TraceTo(2);
        }
        state.ResumeTiming();
        test::heap::Reset();
        test::heap::SetCounting(true);
        const long bulletRequests = BulletBlockPool::Requests();
        const long bulletHeap = BulletBlockPool::HeapBlocks();
        const double cpuStart = ThreadMicros();
        const auto start = std::chrono::steady_clock::now();
        battle.t.Frame();
        battle.BuildRenderQueue();
        const auto end = std::chrono::steady_clock::now();
        cpuMicros.push_back(ThreadMicros() - cpuStart);
        test::heap::SetCounting(false);
        allocations += test::heap::Allocations();
        frameAllocations.push_back(test::heap::Allocations());
        frameBulletRequests.push_back(BulletBlockPool::Requests() - bulletRequests);
        frameBulletHeap.push_back(BulletBlockPool::HeapBlocks() - bulletHeap);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    double sum = 0.0;
    for (double m : micros) {
        sum += m;
    }
    const double frames = static_cast<double>(micros.size());
    const double mean = sum / frames;
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = micros[static_cast<size_t>((frames - 1.0) * 0.99)];
    // The main thread's CPU time (the frame without the waits of a busy machine).
    std::sort(cpuMicros.begin(), cpuMicros.end());
    double cpuSum = 0.0;
    for (double m : cpuMicros) {
        cpuSum += m;
    }
    state.counters["cpu_mean_us"] = cpuSum / frames;
    state.counters["cpu_p99_us"] = cpuMicros[static_cast<size_t>((frames - 1.0) * 0.99)];
    state.counters["fighters"] = alive / frames;
    state.counters["ns_per_fighter"] = mean * 1000.0 / (alive / frames);
    state.counters["cpu_ns_per_fighter"] = cpuSum / frames * 1000.0 / (alive / frames);
    state.counters["shots"] = shots / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // The shared broadphase: its pairs and objects, and the shots kept out of it.
    state.counters["broadphase_pairs"] = pairs / frames;
    state.counters["broadphase_objects"] = sharedObjects / frames;
    state.counters["swept_shots"] = swept / frames;
    state.counters["touching_pairs"] = touching / frames;
    // The tagged target queries (auto-aim and scans): how many, the targets each hands to the exact
    // test, and the grids built per physics step (one per pair of tags asked for).
    if (PhysicsSystem* physics = PhysicsSystem::Current()) {
        const PhysicsSystem::TargetFigures after = physics->TaggedFigures();
        const double queries = static_cast<double>(after.queries - targetsBefore.queries);
        Engine* engine = Engine::Current();
        const double steps =
            engine != nullptr ? static_cast<double>(engine->time().fixedStepCount - stepsBefore) : 0.0;
        state.counters["target_queries"] = queries / frames;
        state.counters["targets_tested_per_query"] =
            queries > 0.0 ? static_cast<double>(after.tested - targetsBefore.tested) / queries : 0.0;
        state.counters["target_grids_per_step"] =
            steps > 0.0 ? static_cast<double>(after.builds - targetsBefore.builds) / steps : 0.0;
        // What a query tested before the grid: every "Bot" and "Mark" collider.
        state.counters["tagged_targets"] = static_cast<double>(physics->TaggedBodies("Bot", "Mark").size());
    }
    // The steady part: the second half of the measured frames, and how many frames allocate at all.
    test::heap::TraceTo(-1);
    long lateAllocations = 0;
    long allocatingFrames = 0;
    long bulletRequests = 0;
    long bulletHeap = 0;
    long lateBulletHeap = 0;
    const size_t half = frameAllocations.size() / 2;
    for (size_t i = 0; i < frameAllocations.size(); ++i) {
        lateAllocations += i >= half ? frameAllocations[i] : 0;
        allocatingFrames += frameAllocations[i] > 0 ? 1 : 0;
        bulletRequests += frameBulletRequests[i];
        bulletHeap += frameBulletHeap[i];
        lateBulletHeap += i >= half ? frameBulletHeap[i] : 0;
    }
    const double lateFrames = static_cast<double>(frameAllocations.size() - half);
    state.counters["allocs_per_frame_late"] = static_cast<double>(lateAllocations) / lateFrames;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    // Bullet's allocations (malloc through its allocator, not operator new): asked for, and taken from
    // the heap rather than from the blocks it freed before.
    state.counters["bullet_allocs_per_frame"] = static_cast<double>(bulletRequests) / frames;
    state.counters["bullet_heap_per_frame"] = static_cast<double>(bulletHeap) / frames;
    state.counters["bullet_heap_per_frame_late"] = static_cast<double>(lateBulletHeap) / lateFrames;
}
// RS_FRAMES=N measures N frames instead of 2,000 (quick looks at the 4× battle).
void RegisterFrames() {
    const char* frames = std::getenv("RS_FRAMES");
    const long count = frames != nullptr ? std::atol(frames) : 2000;
    benchmark::RegisterBenchmark("BM_WorstBattleFrame", BM_WorstBattleFrame)
        ->Arg(1)
        ->Arg(2)
        ->Arg(4)
        ->Iterations(count > 0 ? count : 2000)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace
} // namespace rs

int main(int argc, char** argv) {
    rs::RegisterFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
