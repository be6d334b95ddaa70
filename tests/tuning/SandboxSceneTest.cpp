#include "TestEngine.h"
#include "WholeGame.h"
#include "battle/BattleManager.h"
#include "battle/BattleModule.h"
#include "battle/TowerManager.h"
#include "flow/FlowModule.h"
#include "platform/animation/Animator.h"
#include "platform/app/PlatformModules.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "progress/CashManager.h"
#include "progress/GameManager.h"
#include "progress/ProgressModule.h"
#include "props/PropsModule.h"
#include "team/BaseCharacter.h"
#include "team/TeamModule.h"
#include "tuning/PlayerControllerOld.h"
#include "tuning/TuningModule.h"
#include "weapons/WeaponsModule.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/LauncherModule.h"
#include "weapons/launcher/WeaponManager.h"

#include <cmath>
#include <glm/geometric.hpp>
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

// The sandbox is played by hand: a drag on the screen walks the earlier fighter (which has no touch
// handling of its own) forward onto the rocket pickup ahead of it, the camera comes along, letting go
// stops the push, rails keep it in the arena, and the towers' target dummies, spawned 5 units up, stand on
// the ground.
TEST(SandboxSceneTest, TheJoystickWalksTheFighterToThePickupAndTheDummiesStandOnTheGround) {
    TestEngine t;
    RegisterSandboxModules(t);
    ASSERT_TRUE(t.LoadSceneFile(kSandbox));
    t.Frame();
    auto& fighter = *t.Get<PlayerControllerOld>("Player");
    WeaponManager& launcher = *t.Get<WeaponManager>("Player");
    GameObject* joystick = FindAnywhere(t.world(), "JoystickCanvas/Joystick");
    ASSERT_NE(joystick, nullptr);
    const Vec3 cameraOffset = Camera::main()->transform().position() - fighter.transform().position();
    EXPECT_FALSE(launcher.HasAmmo());

    t.TouchDown(Vec2{360.0f, 400.0f});
    t.Frame();
    EXPECT_TRUE(joystick->activeSelf());
    t.TouchMove(Vec2{360.0f, 560.0f}); // straight up the screen, past the joystick's radius
    t.Frame();
    EXPECT_FLOAT_EQ(fighter.moveCoef, 1.0f);
    EXPECT_NEAR(fighter.moveDirection().z, 1.0f, 1e-4f);
    for (int frame = 0; frame < 90 && !launcher.HasAmmo(); ++frame) {
        t.Frame();
    }
    EXPECT_EQ(launcher.Ammo(), 4) << "walked onto RocketAmmo_1";
    t.Frame(); // the taken pickup is removed at the end of the frame
    EXPECT_EQ(t.Find("RocketAmmo_1"), nullptr);
    EXPECT_GT(fighter.transform().position().z, 4.0f);
    EXPECT_NEAR(
        glm::distance(Camera::main()->transform().position() - fighter.transform().position(), cameraOffset),
        0.0f, 1e-3f);

    t.TouchUp(Vec2{360.0f, 560.0f});
    t.Frame();
    EXPECT_EQ(fighter.moveCoef, 0.0f);
    EXPECT_FALSE(joystick->activeSelf());

    // Held on far beyond the arena's corner, the rails keep the fighter on the ground.
    t.TouchDown(Vec2{360.0f, 400.0f});
    t.Frame();
    t.TouchMove(Vec2{480.0f, 560.0f});
    t.Frame(300);
    t.TouchUp(Vec2{480.0f, 560.0f});
    t.Frame();
    const Vec3 at = fighter.transform().position();
    EXPECT_LT(std::abs(at.x), 30.0f);
    EXPECT_LT(at.z, 55.0f);
    EXPECT_NEAR(at.y, 0.0f, 0.1f);

    for (const char* tower : {"Tower_1", "Tower_2"}) {
        SCOPED_TRACE(tower);
        const GameObject* dummy = t.Get<TowerManager>(tower)->Owner();
        ASSERT_NE(dummy, nullptr);
        EXPECT_NEAR(dummy->transform().position().y, 0.0f, 0.05f);
    }
    for (const std::string& e : t.Errors()) {
        ADD_FAILURE() << e;
    }
}

// The towers' target dummies are targets: a hit takes health off them (and the last one fells them),
// and a blast beside one pushes it a step, not across the arena. The sandbox's earlier fighter has the
// model parts its clips animate (no warning about a missing child).
TEST(SandboxSceneTest, TargetDummiesTakeDamageAndStandUpToABlast) {
    TestEngine t;
    RegisterSandboxModules(t);
    ASSERT_TRUE(t.LoadSceneFile(kSandbox));
    t.Frame(120); // the dummies land
    EXPECT_FALSE(t.Logged("no child")) << "a clip animates a part the model lacks";
    for (const char* tower : {"Tower_1", "Tower_2"}) {
        SCOPED_TRACE(tower);
        GameObject* dummy = t.Get<TowerManager>(tower)->Owner();
        ASSERT_NE(dummy, nullptr);
        auto* fighter = dummy->GetComponent<BaseCharacter>();
        ASSERT_NE(fighter, nullptr);
        const int health = fighter->Health();
        fighter->Damage(10);
        EXPECT_EQ(fighter->Health(), health - 10);

        const Vec3 before = dummy->transform().position();
        dummy->GetComponent<Rigidbody>()->AddExplosionForce(Bomb::explosionForce,
                                                            before + Vec3{-1.0f, 0.5f, 0.0f}, 5.0f);
        t.Frame(180);
        EXPECT_LT(glm::distance(dummy->transform().position(), before), 2.0f);
        fighter->Damage(fighter->Health());
        EXPECT_TRUE(fighter->IsDead());
    }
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
