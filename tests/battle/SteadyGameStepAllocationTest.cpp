// A steady squad-and-battle game step allocates nothing in the squad's and the bots' own code (the
// roster's bot scan, every member's physics step and every bot's frame step, in a big battle that has
// settled), nor in the interface's layout of the fighters' health bars. (Its own program: HeapCounter
// replaces the global operator new.)
#include "CrowdBattle.h"
#include "HeapCounter.h"
#include "battle/EnemyController.h"
#include "platform/ui/UiSystem.h"
#include "team/TeamController.h"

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

} // namespace
} // namespace rs
