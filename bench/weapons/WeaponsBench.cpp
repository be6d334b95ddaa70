// The game's own cost of guns and projectiles: 300 guns firing at 200 bots while their projectiles
// fly. Run a release build: rs_weapons_bench --benchmark_repetitions=5
//
// BM_GunsAndProjectilesFrame runs without the physics system, so the frame holds only the game's
// work (cooldown steps, Fire/Shoot with template copies, projectile flight and time-outs, removals)
// plus the engine's frame loop. BM_FireWithAutoAim adds the physics world so that the auto-aim cone
// test runs over real overlap results; its difference to the first includes the query itself.
#include "TestEngine.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/World.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "team/BaseCharacter.h"
#include "team/CharacterAnimationScript.h"
#include "weapons/BaseAmmo.h"
#include "weapons/BaseWeapon.h"
#include "weapons/WeaponsModule.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace rs {
namespace {

constexpr int kGuns = 300;
constexpr int kBots = 200;

struct Battle {
    std::unique_ptr<test::TestEngine> t;
    std::vector<BaseWeapon*> guns;
    std::vector<Vec3> targets;
    std::string error;

    explicit Battle(bool physics) {
        Log::SetConsoleOutput(false);
        t = std::make_unique<test::TestEngine>();
        RegisterPhysicsTypes();
        RegisterUiTypes();
        RegisterParticleTypes();
        RegisterRenderTypes();
        RegisterAudioTypes();
        TypeRegistry::Instance().Register<BaseCharacter>("BaseCharacter");
        TypeRegistry::Instance().Register<CharacterAnimationScript>("CharacterAnimationScript");
        RegisterWeaponsTypes();
        if (physics) {
            InstallPhysics(t->engine());
        }
        InstallParticles(t->engine());
        std::string objects;
        // Shooters in a 20 × 15 block facing +z; bots 30 units ahead in a 20 × 10 block.
        for (int i = 0; i < kGuns; ++i) {
            const float x = static_cast<float>(i % 20) * 2.0f;
            const float z = static_cast<float>(i / 20) * 2.0f;
            objects += (i ? "," : "") + std::string(R"({"name": "S)") + std::to_string(i) +
                       R"(", "tag": "Player", "layer": "Team", "position": [)" + std::to_string(x) + ", 0, " +
                       std::to_string(z) + R"(], "components": [{"type": "BaseCharacter"}], "children": [
                {"name": "Gun", "position": [0.35, 1.1, 0.3], "components": [{"type": "GunSmall", "cooldown": 0.2,
                 "aimMask": ["Bot"], "ammoPrefab": {"template": "templates/weapons/Bullet.json"},
                 "ammoSpawnPivot": {"object": "S)" +
                       std::to_string(i) +
                       R"(/Gun/Muzzle"}}], "children": [{"name": "Muzzle", "position": [0, 0, 0.55]}]}]})";
        }
        for (int i = 0; i < kBots; ++i) {
            const Vec3 p{static_cast<float>(i % 20) * 2.0f, 0.0f, 60.0f + static_cast<float>(i / 20) * 2.0f};
            targets.push_back(p + Vec3{0.0f, 1.0f, 0.0f});
            objects +=
                R"(, {"name": "B)" + std::to_string(i) + R"(", "tag": "Bot", "layer": "Bot", "position": [)" +
                std::to_string(p.x) + ", 0, " + std::to_string(p.z) +
                R"(], "components": [{"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
                       {"type": "Rigidbody", "isKinematic": true}]})";
        }
        if (!t->LoadScene(R"({"objects": [)" + objects + "]}")) {
            for (const std::string& e : t->Errors()) {
                error += e + "\n";
            }
            return;
        }
        for (BaseCharacter* fighter : t->world().FindObjectsOfType<BaseCharacter>()) {
            BaseWeapon* gun = fighter->gameObject().GetComponentInChildren<BaseWeapon>();
            gun->baseCharacter = fighter;
            guns.push_back(gun);
        }
    }

    void Frame() {
        for (size_t i = 0; i < guns.size(); ++i) {
            guns[i]->Fire(targets[i % targets.size()]);
        }
        t->Frame();
    }
};

void BM_GunsAndProjectilesFrame(benchmark::State& state) {
    Battle battle(false);
    if (battle.guns.empty()) {
        state.SkipWithError(battle.error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) { // fill the air: about 1.5 s / 0.2 s × 300 projectiles
        battle.Frame();
    }
    for (auto _ : state) {
        battle.Frame();
    }
    state.counters["projectiles"] =
        static_cast<double>(battle.t->world().FindObjectsOfType<BaseAmmo>().size());
}
BENCHMARK(BM_GunsAndProjectilesFrame)->Unit(benchmark::kMillisecond);

void BM_FireWithAutoAim(benchmark::State& state) {
    Battle battle(true);
    if (battle.guns.empty()) {
        state.SkipWithError(battle.error.c_str());
        return;
    }
    for (auto _ : state) {
        for (size_t i = 0; i < battle.guns.size(); ++i) {
            battle.guns[i]->cooldownTimer = 1.0f;
            battle.guns[i]->Fire(battle.targets[i % battle.targets.size()]);
        }
        state.PauseTiming();
        // Only the shots are measured: the new projectiles are removed before they fly.
        for (BaseAmmo* shot : battle.t->world().FindObjectsOfType<BaseAmmo>()) {
            battle.t->world().Destroy(&shot->gameObject());
        }
        battle.t->Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FireWithAutoAim)->Unit(benchmark::kMillisecond);

// The overlap queries alone that BM_FireWithAutoAim's shots make (physics cost, for comparison).
void BM_AutoAimQueriesOnly(benchmark::State& state) {
    Battle battle(true);
    if (battle.guns.empty()) {
        state.SkipWithError(battle.error.c_str());
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        for (BaseWeapon* gun : battle.guns) {
            found +=
                Physics::OverlapSphere(gun->transform().position(), gun->autoAimDistance, gun->aimMask.value)
                    .size();
        }
    }
    state.counters["hitsPerQuery"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() * battle.guns.size());
}
BENCHMARK(BM_AutoAimQueriesOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
