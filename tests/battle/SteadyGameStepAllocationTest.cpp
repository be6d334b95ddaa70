// A steady squad-and-battle game step allocates nothing in the squad's and the bots' own code (the
// roster's bot scan, every member's physics step and every bot's frame step, in a big battle that has
// settled), nor in the interface's layout of the fighters' health bars. (Its own program: HeapCounter
// replaces the global operator new.)
#include "BattleSetups.h"
#include "CrowdBattle.h"
#include "HeapCounter.h"
#include "SquadWorld.h"
#include "battle/EnemyController.h"
#include "platform/physics/BulletBlockPool.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "team/BaseCharacter.h"
#include "team/TeamController.h"
#include "weapons/BaseAmmo.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace rs {
namespace {

TEST(SteadyGameStep, ASteadyGameStepAllocatesNothingInTheSquadAndTheBots) {
    test::CrowdBattle battle;
    ASSERT_TRUE(battle.ok);
    TeamController* steering = TeamController::instance();
    steering->SetMoveDirection({1, 0, 0});
    steering->moveCoef = 1.0f;
    battle.t.Frame(90); // bots awake and hunting, members hold targets, every list has grown
    std::vector<PlayerController*> members;
    for (const Ref<Transform>& m : TeamManager::instance()->TeamMemberTransforms()) {
        members.push_back(m->gameObject().GetComponent<PlayerController>());
    }
    const std::vector<EnemyController*> bots = battle.t.world().FindObjectsOfType<EnemyController>();
    // Unarmed: every shot is an object of its own (the weapons' business, not the fighters').
    for (PlayerController* m : members) {
        m->weapon = nullptr;
    }
    for (EnemyController* b : bots) {
        b->weapon = nullptr;
    }
    steering->moveCoef = 0.0f; // the squad stops, its members close up around it and fight
    battle.t.Frame(60);
    TeamManager* team = TeamManager::instance();
    long allocations = 0;
    long interfaceAllocations = 0;
    UiSystem* ui = battle.t.engine().GetSystem<UiSystem>();
    ASSERT_NE(ui, nullptr);
    long scanAllocations = 0; // the roster's bot scan, its overlap query included
    for (int frame = 0; frame < 60; ++frame) {
        test::heap::Reset();
        test::heap::SetCounting(true);
        team->Update();
        test::heap::SetCounting(false);
        scanAllocations += test::heap::Allocations();

        test::heap::Reset();
        test::heap::SetCounting(true);
        // The squad's and the bots' own steps of one frame.
        steering->FixedUpdate();
        for (PlayerController* m : members) {
            if (m->isActiveAndEnabled()) {
                m->FixedUpdate();
            }
        }
        for (EnemyController* b : bots) {
            if (b->isActiveAndEnabled()) {
                b->Update();
            }
        }
        test::heap::SetCounting(false);
        allocations += test::heap::Allocations();
        // The interface's layout and draw list of the frame (every fighter's health bar).
        test::heap::Reset();
        test::heap::SetCounting(true);
        ui->LateFrame();
        test::heap::SetCounting(false);
        interfaceAllocations += test::heap::Allocations();
        battle.t.Frame();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(interfaceAllocations, 0);
    EXPECT_GT(ui->DrawList().commands.size(), 0u);
    EXPECT_GT(ui->DrawList().vertices.size(), 1000u); // dozens of health bars on screen
    EXPECT_GT(team->enemiesList.size(), 0u);
    EXPECT_EQ(scanAllocations, 0);
}

// Whole frames of an armed battle (squad, hunting bots, a tower and its owner, shots and hit effects,
// every system on) that has reached its size: no frame allocates, in the game's own code nor in
// Bullet's. Fighters are topped up between frames so that the battle stays that size.
TEST(SteadyGameStep, WholeFramesOfASteadyArmedBattleAllocateNothing) {
    test::TestEngine t;
    test::RegisterSquadModules(t);
    const std::string objects =
        test::BattleFrameObjects(120) + test::BotRings(24, 3, 22.0f) + test::TowerRow(1, 0.0f, 0.0f, 55.0f);
    ASSERT_TRUE(t.LoadScene(
        test::SquadScene(objects, R"(, "prefabColliderRadius": 0.75, "offsetBetweenWaves": 1.5)")));
    test::StartSquad(t, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    test::RecruitUpTo(t, 30);
    std::vector<Ref<BaseCharacter>> fighters;
    const auto topUp = [&] {
        for (const Ref<BaseCharacter>& ref : fighters) {
            BaseCharacter* f = ref.Get();
            if (f != nullptr && !f->IsDead()) {
                if (Slider* bar = f->Healthbar()) {
                    bar->SetValue(bar->maxValue());
                }
            }
        }
    };
    t.Frame(60); // bots wake and hunt, the tower has spawned its owner
    for (BaseCharacter* f : t.world().FindObjectsOfType<BaseCharacter>()) {
        fighters.emplace_back(f);
    }
    for (int frame = 0; frame < 1800; ++frame) { // shots in flight and every list reach their size
        topUp();
        t.Frame();
    }
    if (std::getenv("RS_ALLOC_TRACE") != nullptr) {
        test::heap::TraceTo(2); // a backtrace of each allocation counted below, on stderr
    }
    long allocations = 0;
    int allocatingFrames = 0;
    const long bulletRequests = BulletBlockPool::Requests();
    const long bulletHeap = BulletBlockPool::HeapBlocks();
    for (int frame = 0; frame < 120; ++frame) {
        topUp();
        test::heap::Reset();
        test::heap::SetCounting(true);
        t.Frame();
        test::heap::SetCounting(false);
        allocations += test::heap::Allocations();
        allocatingFrames += test::heap::Allocations() > 0 ? 1 : 0;
    }
    test::heap::TraceTo(-1);
    EXPECT_EQ(allocations, 0) << "in " << allocatingFrames << " of 120 frames";
    EXPECT_GT(t.world().FindObjectsOfType<BaseAmmo>().size(), 20u); // shots did fly
    // Bullet's own (malloc, not operator new): bodies left and entered the world again, and every
    // block they took was one freed before.
    EXPECT_GT(BulletBlockPool::Requests() - bulletRequests, 100);
    EXPECT_EQ(BulletBlockPool::HeapBlocks() - bulletHeap, 0);
}

} // namespace
} // namespace rs
