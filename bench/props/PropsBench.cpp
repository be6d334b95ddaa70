// The cost of the level props and the bombs: one physics step of a 2,000-vertex jelly prop's wobble
// (goal < 0.2 ms) and one bomb explosion among 200 fighters and 3 towers (goal < 50 µs).
// Run a release build: rs_props_bench --benchmark_repetitions=5
#include "TestEngine.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "props/Jelly.h"
#include "props/PropsModule.h"
#include "team/BaseCharacter.h"
#include "team/TeamModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/LauncherModule.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace rs {
namespace {

std::unique_ptr<test::TestEngine> MakeEngine() {
    Log::SetConsoleOutput(false);
    auto t = std::make_unique<test::TestEngine>();
    RegisterPhysicsTypes();
    RegisterUiTypes();
    RegisterAnimationTypes();
    RegisterParticleTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterProgressTypes();
    RegisterTeamTypes();
    RegisterWeaponsTypes();
    RegisterBattleTypes();
    RegisterFlowTypes();
    RegisterLauncherTypes();
    RegisterPropsTypes();
    InstallPhysics(t->engine());
    return t;
}

// A sphere of 24 segments and 22 rings: 2,064 unshared (flat-shaded) vertices.
void BM_JellyStep2000(benchmark::State& state) {
    auto t = MakeEngine();
    const bool loaded = t->LoadScene(R"({"objects": [{"name": "Blob", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "Sphere", "radius": 1, "segments": 24, "rings": 22}},
        {"type": "Jelly"}]}]})");
    t->Frame();
    Jelly* jelly = loaded ? t->Get<Jelly>("Blob") : nullptr;
    if (!jelly || !jelly->MeshClone()) {
        state.SkipWithError("jelly scene did not load");
        return;
    }
    Transform& tr = t->Find("Blob")->transform();
    float x = 0.0f;
    for (auto _ : state) {
        x = x > 5.0f ? 0.0f : x + 0.05f; // keeps the points moving
        tr.SetPosition(Vec3{x, 0.0f, 0.0f});
        jelly->FixedUpdate();
        benchmark::DoNotOptimize(jelly->MeshClone()->positions.data());
    }
    state.counters["vertices"] = static_cast<double>(jelly->jv().size());
}
BENCHMARK(BM_JellyStep2000)->Unit(benchmark::kMicrosecond);

// 200 fighters packed within the blast radius (14 × 15 grid, 0.7 units apart, bots and squad
// members alternating) and 3 towers, all with health enough for any number of explosions; an inactive
// bomb "Bomb" to copy.
std::unique_ptr<test::TestEngine> MakeCrowd(bool withBots = true) {
    auto t = MakeEngine();
    std::string objects;
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i % 14) * 0.7f - 4.5f;
        const float z = static_cast<float>(i / 14) * 0.7f - 4.9f;
        objects += std::string(i ? "," : "") +
                   R"({"template": "templates/fighters/BaseFighter.json", "name": "F)" + std::to_string(i) +
                   R"(", "tag": ")" + (i % 2 || !withBots ? "Player" : "Bot") + R"(", "position": [)" +
                   std::to_string(x) + ", 0, " + std::to_string(z) + R"(],
                   "overrides": {"Rigidbody": {"useGravity": false},
                                 "Healthbar/Slider:Slider": {"maxValue": 1000000000, "value": 1000000000}}})";
    }
    for (int i = 0; i < 3; ++i) {
        objects += R"(, {"name": "Tower)" + std::to_string(i) + R"(", "tag": "Tower", "position": [)" +
                   std::to_string(-3.0f + 3.0f * static_cast<float>(i)) + R"(, 0, 5], "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2]},
            {"type": "TowerManager", "isAttacking": false}],
          "children": [{"name": "Healthbar", "children": [{"name": "Slider", "components": [
            {"type": "RectTransform"}, {"type": "Slider", "minValue": 0, "maxValue": 1000000000, "value": 1000000000}]}]}]})";
    }
    objects +=
        R"(, {"template": "templates/bombs/Bomb.json", "name": "Bomb", "active": false, "position": [0, 1, 0]})";
    if (!t->LoadScene(R"({"objects": [)" + objects + "]}")) {
        return nullptr;
    }
    for (BaseCharacter* fighter : t->world().FindObjectsOfType<BaseCharacter>()) {
        fighter->Init();
    }
    t->Frame();
    return t;
}

// Each iteration explodes a fresh bomb in the middle of the crowd (copying and removing it is not
// timed).
void ExplodeInCrowd(benchmark::State& state, bool withBots) {
    auto t = MakeCrowd(withBots);
    if (!t) {
        state.SkipWithError("explosion scene did not load");
        return;
    }
    GameObject* original = test::FindAnywhere(t->world(), "Bomb");
    World& world = t->world();
    Bomb::damage = 1;
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* copy = world.Instantiate(*original, Vec3{0.0f, 1.0f, 0.0f}, math::kIdentity);
        copy->SetActive(true);
        Bomb* bomb = copy->GetComponent<Bomb>();
        state.ResumeTiming();
        bomb->Explode();
        state.PauseTiming();
        world.Destroy(copy);
        world.FlushDestroyed(Time::time() + 1.0);
        state.ResumeTiming();
    }
    Bomb::damage = 50;
}
void BM_ExplosionAmong200Fighters(benchmark::State& state) {
    ExplodeInCrowd(state, true);
}
BENCHMARK(BM_ExplosionAmong200Fighters)->Unit(benchmark::kMicrosecond);

// The same crowd of squad members only: a squad bomb pushes them but damages none, which shows
// what the damage through the health bars costs.
void BM_ExplosionAmong200SquadMembersPushOnly(benchmark::State& state) {
    ExplodeInCrowd(state, false);
}
BENCHMARK(BM_ExplosionAmong200SquadMembersPushOnly)->Unit(benchmark::kMicrosecond);

// The engine's share of an explosion: the overlap query of the blast alone, in the same crowd.
void BM_BlastOverlapQueryOnly(benchmark::State& state) {
    auto t = MakeCrowd();
    if (!t) {
        state.SkipWithError("explosion scene did not load");
        return;
    }
    for (auto _ : state) {
        auto hits = Physics::OverlapSphere(Vec3{0.0f, 1.0f, 0.0f}, Bomb::explosionRadius);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_BlastOverlapQueryOnly)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rs
BENCHMARK_MAIN();
