#include "TestEngine.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/app/PlatformModules.h"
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

// The sandbox as the game runs it: every module, its own file. The earlier fighter walks into the
// rocket-ammo pickup ahead of it, is armed, and fires at the bot in range.
TEST(SandboxSceneTest, LoadsArmsTheFighterAndFires) {
    TestEngine t;
    RegisterPlatformTypes();
    RegisterProgressTypes();
    RegisterTeamTypes();
    RegisterWeaponsTypes();
    RegisterBattleTypes();
    RegisterFlowTypes();
    RegisterPropsTypes();
    RegisterLauncherTypes();
    RegisterTuningTypes();
    InstallPlatformSystems(t.engine());
    const bool loaded = t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/Sandbox.json");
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

} // namespace
} // namespace rs::test
