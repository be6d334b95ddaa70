/*
 * Runs the wallet against a merge-grid scene built from JSON, with a save system, a cash manager
 * and a game manager that supplies the rewards. One path checked is the lasting balance, which
 * starts from the saved record, is written back to it and is announced to subscribers. The other
 * is the money earned during a level, which is counted apart from the balance and dropped on a
 * scene change.
 */
#include "progress/CashManager.h"

#include "ProgressScenes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "progress/GameManager.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::ProgressScenes;

// The text is pasted in after a comma, so it has to hold at least one field; an empty string would
// leave invalid JSON.
std::string MergeGrid(const std::string& rewards) {
    return R"([{"name": "Save", "components": [{"type": "SaveSystem"}]},
               {"name": "Wallet", "components": [{"type": "CashManager"}]},
               {"name": "Rewards", "components": [{"type": "GameManager", )" +
           rewards + "}]}]";
}

class CashManagerTest : public ::testing::Test {
protected:
    // The reward amounts are static and outlive a test, so zeros left by one test would otherwise
    // carry over into the next.
    void SetUp() override {
        GameManager::cashForEnemyKill = 100;
        GameManager::cashForDestroyedTower = 500;
        GameManager::cashForDestroyedMark = 50;
    }
    ProgressScenes game;
};

TEST_F(CashManagerTest, WalletStartsFromTheRecordAndMirrorsEveryChangeIntoIt) {
    game.Start(MergeGrid(R"("enemyKillReward": 100)"));
    CashManager* wallet = CashManager::instance();
    ASSERT_NE(wallet, nullptr);
    EXPECT_EQ(wallet->Cash(), 400);
    EXPECT_EQ(wallet->saveSystem(), SaveSystem::instance());

    std::vector<int> shown;
    CashManager::cashChanged().Subscribe(*wallet, [&](int cash) { shown.push_back(cash); });
    wallet->AddCash(150);
    // 400 + 150 gives 550, and 550 - 600 gives -50: spending is not stopped at zero.
    wallet->SpendCash(600);
    EXPECT_EQ(wallet->Cash(), -50);
    EXPECT_EQ(SaveSystem::instance()->Data().cash, -50);
    EXPECT_EQ(shown, (std::vector<int>{550, -50}));
}

TEST_F(CashManagerTest, LevelEarningsStayOutOfTheWalletAndResetWithEachScene) {
    auto& t =
        game.Start(MergeGrid(R"("enemyKillReward": 100, "TowerDestroyReward": 500, "markDestroyReward": 50)"),
                   R"([{"name": "Rewards", "components": [{"type": "GameManager"}]}])");
    t.Frame();
    CashManager* wallet = CashManager::instance();
    SaveSystem::instance()->reviveClickCount = 2;
    for (int bot = 0; bot < 3; ++bot)
        wallet->AddLevelCash(GameManager::cashForEnemyKill);
    wallet->AddLevelCash(GameManager::cashForDestroyedTower);
    // Three kills at 100 and one tower at 500 make 800, while the balance stays at 400.
    EXPECT_EQ(wallet->LevelCash(), 800);
    EXPECT_EQ(wallet->Cash(), 400);

    // The level's GameManager leaves its rewards at 0: nothing is paid there.
    Time::SetVSyncCount(0);
    // V-sync was just switched off, so the 1 read afterwards has to come from the scene change.
    SceneManager::LoadScene(1);
    t.Frame(2);
    EXPECT_EQ(CashManager::instance(), wallet);
    EXPECT_EQ(wallet->LevelCash(), 0);
    EXPECT_EQ(SaveSystem::instance()->reviveClickCount, 0);
    EXPECT_EQ(Time::vSyncCount(), 1);
    EXPECT_EQ(GameManager::cashForEnemyKill, 0);
    EXPECT_EQ(GameManager::cashForDestroyedTower, 0);
    EXPECT_EQ(GameManager::cashForDestroyedMark, 0);
    EXPECT_EQ(t.world().FindObjectsOfType<CashManager>().size(), 1u);
}

} // namespace
} // namespace rs
