// The headless battle scene: bots wake, chase and shoot the squad, die, and the finish opens.
#include "BattleWorld.h"
#include "battle/BattleManager.h"
#include "battle/EnemyController.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "team/TeamManager.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(BattleScene, BotsWakeChaseShootDieAndOpenTheFinish) {
    test::BattleWorld w;
    ASSERT_TRUE(w.t.LoadSceneFile(std::string(RS_ASSETS_DIR) + "/scenes/tests/BattleTest.json"))
        << ::testing::PrintToString(w.t.Errors());
    auto* gun = w.t.Get<EnemyController>("GunBot");
    auto* knife = w.t.Get<EnemyController>("KnifeBot");
    auto* sentry = w.t.Get<EnemyController>("Sentry");
    ASSERT_TRUE(gun && knife && sentry);
    ASSERT_GE(TeamManager::instance()->MemberCount(), 1u);
    const Vec3 gunStart = gun->transform().position();
    const Vec3 knifeStart = knife->transform().position();
    auto* bm = w.t.Get<BattleManager>("BattleManager");
    EXPECT_EQ(bm->PlayerBots().size(), 3u);

    bool gunWoke = false, knifeMoved = false, gunAimed = false, gunMoved = false, shotSeen = false;
    int frames = 0;
    GameObject* finish = test::FindAnywhere(w.t.world(), "Finish");
    for (; frames < 60 * 40 && !finish->activeInHierarchy(); ++frames) {
        w.t.Frame();
        if (w.t.Find("GunBot") && gun->enabled()) {
            gunWoke = gunWoke || gun->huntModeActivated;
            gunAimed = gunAimed || gun->CurrentDamageTarget() != nullptr;
        }
        if (w.t.Find("KnifeBot") && knife->enabled()) {
            knifeMoved = knifeMoved || glm::distance(knife->transform().position(), knifeStart) > 1.0f;
        }
        // Set out after the squad: hits hold it still (each knock-back hands the body to physics
        // for 0.5 s), so it is its destination that shows the chase.
        if (w.t.Find("GunBot") && gun->enabled() && gun->Agent() != nullptr) {
            gunMoved = gunMoved || glm::distance(gun->Agent()->destination(), gunStart) > 1.0f;
        }
        for (GameObject* shot : w.t.world().FindGameObjectsWithTag("Bullet")) {
            shotSeen =
                shotSeen || glm::distance(shot->transform().position(), gun->transform().position()) < 3.0f;
        }
    }
    std::printf("finish after %d frames\n", frames);
    EXPECT_TRUE(gunWoke);
    EXPECT_TRUE(gunAimed);
    EXPECT_TRUE(knifeMoved);
    EXPECT_TRUE(gunMoved);
    EXPECT_TRUE(shotSeen); // the gun bot's shots leave from beside it
    EXPECT_TRUE(finish->activeInHierarchy()) << "after " << frames << " frames";
    EXPECT_FALSE(sentry->huntModeActivated); // far away and static: it never counted
    EXPECT_EQ(bm->PlayerBots().size(), 1u);
}

} // namespace
} // namespace rs
