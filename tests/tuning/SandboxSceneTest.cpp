#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleManager.h"
#include "battle/BattleModule.h"
#include "battle/TowerManager.h"
#include "flow/FlowModule.h"
#include "platform/animation/Animator.h"
#include "platform/app/PlatformModules.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "progress/ProgressModule.h"
#include "props/PropsModule.h"
#include "team/TeamModule.h"
#include "tuning/PlayerControllerOld.h"
#include "tuning/TuningModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/LauncherModule.h"
#include "weapons/launcher/WeaponManager.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

const std::string kSandbox = std::string(RS_ASSETS_DIR) + "/scenes/Sandbox.json";

void RegisterSandboxModules(TestEngine& t) {
    test::InstallWholeGame(t.engine());
}

// The sandbox as the game runs it: every module, its own file. The earlier fighter walks into the
// rocket-ammo pickup ahead of it, is armed, and fires at the bot in range.
TEST(SandboxSceneTest, LoadsArmsTheFighterAndFires) {
    TestEngine t;
    RegisterSandboxModules(t);
    const bool loaded = t.LoadSceneFile(kSandbox);
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
    ASSERT_TRUE(loaded);
    t.ClearLog();
    t.Frame();
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
    auto* player = t.Get<PlayerControllerOld>("Player");
    ASSERT_NE(player, nullptr);
    t.Find("Player")->transform().SetPosition(Vec3{0.0f, 0.0f, 5.0f});
    t.Frame(10);
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    EXPECT_EQ(launcher.Ammo(), 4);
    launcher.cooldownTimer = launcher.shootCooldown;
    t.Frame(60);
    EXPECT_LT(launcher.cooldownTimer, launcher.shootCooldown); // a sequence was fired
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
}

// Bomb volleys bring down an enemy tower and the battle manager declares the win. The wallet stands
// in the first scene in the game, so it is loaded first here too. The fighter picks up rockets, then
// stands 10 units east of Tower_1 facing it, with the tower's owner parked behind the tower: the
// fighter aims at that bot, the launcher's auto-aim picks the nearer tower, and the rockets burst on
// the tower's face until its health is gone.
TEST(SandboxSceneTest, BombVolleysDestroyAnEnemyTowerAndShowTheWinScreen) {
    TestEngine t;
    RegisterSandboxModules(t);
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Save", "components": [{"type": "SaveSystem", "loadSaveOnAwake": false}]},
        {"name": "Wallet", "components": [{"type": "CashManager"}]}]})"));
    ASSERT_TRUE(t.LoadSceneFile(kSandbox));
    t.Frame();
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
    CashManager* wallet = CashManager::instance();
    ASSERT_NE(wallet, nullptr);
    auto* manager = t.Get<BattleManager>("BattleManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->Towers().size(), 2u);
    GameObject* winScreen = FindAnywhere(t.world(), "WinCanvas/WinScreen");
    ASSERT_NE(winScreen, nullptr);
    ASSERT_EQ(manager->winScreen.Get(), winScreen);
    EXPECT_FALSE(winScreen->activeSelf());
    EXPECT_EQ(manager->PlayerTransform(), &t.Find("Player")->transform());

    GameObject& player = *t.Find("Player");
    player.transform().SetPosition(Vec3{0.0f, 0.0f, 5.0f}); // onto RocketAmmo_1
    t.Frame(10);
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    ASSERT_TRUE(launcher.HasAmmo());

    auto* tower = t.Get<TowerManager>("Tower_1");
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->Owner(), nullptr);
    const Ref<GameObject> towerObject(&tower->gameObject());
    const int fullHealth = tower->TowerHealth();
    ASSERT_GT(fullHealth, 0);
    tower->Owner()->transform().SetPosition(Vec3{1.0f, 0.0f, 26.0f});
    player.transform().SetPosition(Vec3{16.0f, 0.0f, 26.0f});
    player.transform().SetRotation(math::Euler(0.0f, -90.0f, 0.0f));
    launcher.cooldownTimer = launcher.shootCooldown;
    wallet->SetLevelCash(0);

    int frames = 0;
    bool damaged = false;
    while (towerObject != nullptr && tower->TowerHealth() > 0 && frames < 600) {
        t.Frame();
        ++frames;
        damaged = damaged || tower->TowerHealth() < fullHealth;
    }
    ASSERT_TRUE(damaged) << "no bomb reached the tower";
    ASSERT_LT(frames, 600) << "the tower still has " << tower->TowerHealth() << " health";
    t.Frame(); // removals are carried out at the end of the frame

    EXPECT_EQ(towerObject, nullptr);
    EXPECT_EQ(t.Find("Tower_1"), nullptr);
    EXPECT_NE(t.Find("Tower_2"), nullptr);
    EXPECT_EQ(manager->Towers().size(), 1u);
    EXPECT_TRUE(winScreen->activeSelf());
    EXPECT_TRUE(FindAnywhere(t.world(), "WinCanvas/WinScreen/x1000")->activeSelf());
    EXPECT_EQ(GameManager::cashForDestroyedTower, 500);
    EXPECT_EQ(wallet->LevelCash(), GameManager::cashForDestroyedTower);
    EXPECT_TRUE(t.Get<Animator>("Player/Animator")->GetBool("Win"));
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
}

} // namespace
} // namespace rs::test
