// Tower turret cooldown, owner cycle, destruction outcomes and the upgrade.
#include "BattleWorld.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "battle/TowerManager.h"
#include "battle/UpgradeTower.h"
#include "platform/audio/AudioLimiter.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "team/BaseCharacter.h"
#include "weapons/BaseAmmo.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rs {
namespace {

using test::BattleWorld;

// A tower from `templ` at the origin with its projectile replaced by the inactive scene object
// "Shell", so that shots can be counted; `fields` are extra TowerManager overrides.
std::string Tower(const std::string& templ, const std::string& fields = "") {
    return R"({"name": "Shell", "active": false},
              {"template": "templates/towers/)" +
           templ + R"(.json", "name": "Tower", "position": [0, 0, 0],
               "overrides": {"TowerManager": {"weapon": {"object": "Shell"}, "spawnDelay": 2)" +
           (fields.empty() ? "" : ", " + fields) + "}}}";
}

std::string Fighter(const std::string& name, const std::string& position) {
    return R"({"name": ")" + name + R"(", "tag": "Player", "position": )" + position +
           R"(, "components": [{"type": "SphereCollider", "radius": 0.5}]})";
}

BattleManager* Manager(BattleWorld& w) {
    return w.t.Get<BattleManager>("BattleManager");
}

class TowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameManager::cashForDestroyedTower = 500;
        GameManager::cashForEnemyKill = 100;
        Time::SetTimeScale(1.0f);
    }
    void TearDown() override { Time::SetTimeScale(1.0f); }
    bool Active(const std::string& path) {
        GameObject* o = test::FindAnywhere(w.t.world(), path);
        return o && o->activeInHierarchy();
    }
    BattleWorld w;
};

TEST_F(TowerTest, CooldownAdvancesOncePerFighterInRange) {
    struct Case {
        int fighters;
        int minShots, maxShots;
    };
    for (Case c : {Case{1, 3, 3}, Case{3, 8, 9}}) {
        BattleWorld world;
        std::string extra = Tower("EnemyTower", R"("ownerPrefab": {"object": "Shell"})");
        for (int i = 0; i < c.fighters; ++i) {
            extra += ",\n" + Fighter("F" + std::to_string(i), "[" + std::to_string(10 + i) + ", 0, 0]");
        }
        ASSERT_TRUE(world.Load("", extra));
        AudioLimiter::Get().ResetCounts();
        world.t.Frame(180); // 3 s
        int shots = 0;
        for (GameObject* root : world.t.world().Roots()) {
            shots += (root && root->name == "Shell" && !root->activeSelf()) ? 1 : 0;
        }
        shots -= 1; // the prototype
        EXPECT_GE(shots, c.minShots) << c.fighters << " fighters";
        EXPECT_LE(shots, c.maxShots) << c.fighters << " fighters";
        // Every shot is heard (or counted against the voice limit).
        const AudioLimiter::Count heard = AudioLimiter::Get().Counts().at("sounds/launch.wav");
        EXPECT_EQ(heard.played + heard.dropped, shots);
    }
}

// The player's tower beside an enemy tower, each with its real owner and shells: the shells in flight
// (tagged for their side) are no targets, so the number of shells stays that of the fighters in range.
// Aiming at shells made each shell draw another shot and the shells multiplied until the physics step
// crawled.
TEST_F(TowerTest, ShellsInFlightAreNoTargetsForTowersSideBySide) {
    ASSERT_TRUE(w.Load("", R"({"template": "templates/towers/PlayerTower.json", "name": "Blue",
                               "position": [0, 0, 0]},
                              {"template": "templates/towers/EnemyTower.json", "name": "Red",
                               "position": [8, 0, 0]})"));
    size_t most = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        w.t.Frame();
        size_t shells = 0;
        for (GameObject* root : w.t.world().Roots()) {
            shells += (root && root->activeSelf() && root->GetComponent<BaseAmmo>()) ? 1 : 0;
        }
        most = std::max(most, shells);
    }
    ASSERT_NE(w.t.Get<TowerManager>("Blue")->Owner(), nullptr);
    EXPECT_GE(most, 1u); // the towers do fire at each other's owners
    EXPECT_LE(most, 8u);
}

// A stock turret of either side hurts a fighter standing on the ground beside its tower, near or
// far. The stock box once reached above the muzzle whenever the gun pointed down, so every shell
// fired at the ground was made inside its own tower and vanished there: the turret flashed and hurt
// nothing. A shell aimed steeply down at a fighter close by still crosses the box's top edge on its
// way out, so the shell takes no hit from the tower that fired it.
TEST_F(TowerTest, StockTurretShellsReachAFighterOnTheGroundBesideTheTower) {
    struct Case {
        const char* tower;
        const char* fighter;
        const char* distance;
    };
    for (Case c : {Case{"EnemyTower", "templates/fighters/TowerKeeper.json", "10"},
                   Case{"PlayerTower", "templates/bots/StaticBot.json", "10"},
                   Case{"EnemyTower", "templates/fighters/TowerKeeper.json", "3.5"},
                   Case{"PlayerTower", "templates/bots/StaticBot.json", "4"}}) {
        SCOPED_TRACE(std::string(c.tower) + " at " + c.distance + " m");
        BattleWorld world;
        // No owner beside the tower, so that only the turret can hurt the fighter.
        ASSERT_TRUE(world.Load("", std::string(R"({"name": "Nobody", "active": false},
                                   {"template": "templates/towers/)") +
                                       c.tower + R"(.json", "name": "Tower", "position": [0, 0, 0],
                                    "overrides": {"TowerManager": {"ownerPrefab": {"object": "Nobody"}}}},
                                   {"template": ")" +
                                       c.fighter + R"(", "name": "Target", "position": [)" + c.distance +
                                       ", 0, 0]}"));
        world.t.Frame();
        auto* target = world.t.Get<BaseCharacter>("Target");
        ASSERT_NE(target, nullptr) << c.tower;
        const int full = target->Health();
        world.t.Frame(4 * 60);
        EXPECT_LT(target->Health(), full) << c.tower << "'s turret never hurt the fighter on the ground";
    }
}

TEST_F(TowerTest, OwnerIsSpawnedBesideTheTowerAndReplacedAfterSpawnDelay) {
    ASSERT_TRUE(w.Load("", Tower("EnemyTower")));
    w.t.Frame();
    auto* tower = w.t.Get<TowerManager>("Tower");
    GameObject* first = tower->Owner();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Bot");
    EXPECT_EQ(Manager(w)->PlayerBots().size(), 1u); // registered through OnBotSpawned
    EXPECT_NEAR(first->transform().position().x, -15.0f, 1.0f);
    EXPECT_EQ(first->GetComponent<EnemyController>()->Tower(), &tower->gameObject());

    first->GetComponent<EnemyController>()->Damage(100000);
    w.t.Frame(110); // 1.8 s
    EXPECT_EQ(tower->Owner(), first);
    w.t.Frame(20); // past 2 s
    ASSERT_NE(tower->Owner(), nullptr);
    EXPECT_NE(tower->Owner(), first);
}

TEST_F(TowerTest, EnemyTowerFallsOnceKillsItsOwnerAndWins) {
    ASSERT_TRUE(w.Load("", Tower("EnemyTower")));
    w.t.Frame();
    auto* tower = w.t.Get<TowerManager>("Tower");
    tower->SetTowerHealth(100);
    int destroyed = 0;
    tower->OnDestroyed.Subscribe(*tower, [&] { ++destroyed; });
    int deaths = 0;
    EnemyController::SubscribeOnBotDeath(*tower, [&](GameObject&) { ++deaths; });
    const int cashBefore = CashManager::instance()->LevelCash();

    tower->TakeDamage(60);
    EXPECT_EQ(tower->TowerHealth(), 40);
    EXPECT_EQ(destroyed, 0);
    tower->TakeDamage(60);
    EXPECT_EQ(tower->TowerHealth(), 0);
    EXPECT_EQ(destroyed, 1);
    tower->TakeDamage(60);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(CashManager::instance()->LevelCash(), cashBefore + 500 + 100);
    EXPECT_TRUE(Active("Win"));
    EXPECT_TRUE(Active("Win/x1000"));
    EXPECT_TRUE(Manager(w)->Towers().empty());
    w.t.Frame();
    EXPECT_EQ(w.t.Find("Tower"), nullptr);
}

TEST_F(TowerTest, EnemyTowerFallingWhileItsOwnerLiesDeadPaysOnlyTheTowerReward) {
    ASSERT_TRUE(w.Load("", Tower("EnemyTower")));
    w.t.Frame();
    auto* tower = w.t.Get<TowerManager>("Tower");
    int deaths = 0;
    EnemyController::SubscribeOnBotDeath(*tower, [&](GameObject&) { ++deaths; });
    tower->Owner()->GetComponent<EnemyController>()->Damage(100000);
    const int cashAfterKill = CashManager::instance()->LevelCash();
    w.t.Frame(30);
    tower->TakeDamage(100000);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(CashManager::instance()->LevelCash(), cashAfterKill + 500);
    w.t.Frame(200); // the pending re-spawn ended with the tower
    EXPECT_TRUE(w.t.world().FindGameObjectsWithTag("Bot").empty());
}

TEST_F(TowerTest, PlayerTowerFallLosesAndFreezesTime) {
    ASSERT_TRUE(w.Load("", Tower("PlayerTower")));
    w.t.Frame();
    auto* tower = w.t.Get<TowerManager>("Tower");
    EXPECT_EQ(tower->Owner()->name, "Player");
    tower->TakeDamage(100000);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active("Lose/Restart"));
    EXPECT_TRUE(Active("Lose/Continue"));
    EXPECT_NE(w.t.Find("Tower"), nullptr); // stays for a revive
    tower->SetTowerHealth(250);
    tower->TakeDamage(10);
    EXPECT_EQ(tower->TowerHealth(), 240);
}

// The player's tower keeps a keeper on the ground beside it; an enemy turret in reach shells it down,
// and the tower brings it back after spawnDelay with its horn. The keeper once floated where it was
// created, 5 m up, could not be hurt (nothing set up its health bar), and the first shell sent it away
// for ever.
TEST_F(TowerTest, PlayerTowerKeeperStandsFallsToAnEnemyTurretAndReturnsWithTheHorn) {
    ASSERT_TRUE(w.Load("", R"({"template": "templates/towers/PlayerTower.json", "name": "Blue",
                               "position": [0, 0, 0], "overrides": {"TowerManager": {"spawnDelay": 2}}},
                              {"template": "templates/towers/EnemyTower.json", "name": "Red",
                               "position": [-15, 0, 12]})"));
    AudioLimiter::Get().ResetCounts();
    auto heardHorn = [] {
        const auto& counts = AudioLimiter::Get().Counts();
        const auto it = counts.find("sounds/respawn.wav");
        return it == counts.end() ? 0 : it->second.played + it->second.dropped;
    };
    w.t.Frame();
    auto* blue = w.t.Get<TowerManager>("Blue");
    GameObject* keeper = blue->Owner();
    ASSERT_NE(keeper, nullptr);
    const int32_t firstKeeper = keeper->GetInstanceID();
    bool died = false;
    keeper->GetComponent<BaseCharacter>()->on_Death.Subscribe(*blue, [&] { died = true; });

    int frames = 0;
    float highest = 0.0f; // once it has landed
    for (; !died && frames < 30 * 60; ++frames) {
        w.t.Frame();
        if (frames > 90 && !died) {
            highest = std::max(highest, keeper->transform().position().y);
        }
    }
    ASSERT_TRUE(died) << "the keeper outlived 30 s in the red turret's reach";
    EXPECT_LT(highest, 0.5f) << "the keeper does not stand on the ground";
    EXPECT_NEAR(keeper->transform().position().x, -15.0f, 2.0f);
    EXPECT_EQ(heardHorn(), 0);

    w.t.Frame(110); // 1.8 s: still waiting
    EXPECT_EQ(heardHorn(), 0);
    w.t.Frame(20);
    ASSERT_NE(blue->Owner(), nullptr);
    EXPECT_NE(blue->Owner()->GetInstanceID(), firstKeeper);
    EXPECT_EQ(blue->Owner()->name, "Player");
    EXPECT_EQ(heardHorn(), 1);
}

TEST_F(TowerTest, NoNavigationMeshNearTheTowerLeavesItWithoutOwner) {
    ASSERT_TRUE(w.t.LoadScene(R"({"objects": [
        {"name": "BattleManager", "components": [{"type": "BattleManager"}]},
        {"template": "templates/towers/EnemyTower.json", "name": "Tower"}]})"));
    w.t.Frame(5);
    auto* tower = w.t.Get<TowerManager>("Tower");
    EXPECT_EQ(tower->Owner(), nullptr);
    EXPECT_TRUE(w.t.Logged("no navigation mesh"));
    tower->TakeDamage(100000); // no owner to kill, no reward
    EXPECT_EQ(tower->TowerHealth(), 0);
}

TEST_F(TowerTest, UpgradeWithExactly5000CashUpgradesThePlayerTowerOnly) {
    Settings::DeleteKey(TowerManager::kGradedKey);
    ASSERT_TRUE(w.Load("", R"({"name": "Upgrade", "components": [{"type": "UpgradeTower"}]})"));
    CashManager* wallet = CashManager::instance();
    wallet->AddCash(5000 - wallet->Cash());
    ASSERT_EQ(wallet->Cash(), 5000);
    // The button checks the cash when it first becomes active.
    ASSERT_TRUE(w.Load("", R"({"name": "Upgrade", "components": [{"type": "UpgradeTower"}]})"));
    auto* button = w.t.Get<UpgradeTower>("Upgrade");
    w.t.Frame();
    ASSERT_TRUE(button->IsGradable());
    button->Upgrade();
    EXPECT_TRUE(Settings::HasKey(TowerManager::kGradedKey));
    EXPECT_EQ(Settings::GetString(TowerManager::kGradedKey), UpgradeTower::kGradedValue);
    EXPECT_EQ(CashManager::instance()->Cash(), 0);
    button->Upgrade(); // once per visit
    EXPECT_EQ(CashManager::instance()->Cash(), 0);

    ASSERT_TRUE(w.Load(
        "", R"({"template": "templates/towers/PlayerTower.json", "name": "Mine", "position": [0, 0, 30]},
                              {"template": "templates/towers/EnemyTower.json", "name": "Theirs", "position": [0, 0, -30]})"));
    w.t.Frame();
    auto* mine = w.t.Get<TowerManager>("Mine");
    auto* theirs = w.t.Get<TowerManager>("Theirs");
    EXPECT_FLOAT_EQ(mine->fireCD, 0.2f);
    EXPECT_EQ(mine->weapon, mine->plasma);
    EXPECT_EQ(mine->Turret()->name, "turret 1");
    EXPECT_TRUE(Active("Mine/tower_upgrade"));
    EXPECT_FALSE(Active("Mine/turret"));
    EXPECT_FLOAT_EQ(theirs->fireCD, 1.0f);
    EXPECT_EQ(theirs->Turret()->name, "turret");
    Settings::DeleteKey(TowerManager::kGradedKey);
}

} // namespace
} // namespace rs
