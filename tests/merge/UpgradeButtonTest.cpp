// The tower upgrade button of the merge grid, pressed through the pointer as a player would, in the
// whole game over the real scenes: the purchase, the stored flag, the shown state after a reload and
// the upgraded player tower of the next battle.
#include "TestEngine.h"
#include "battle/TowerManager.h"
#include "battle/UpgradeTower.h"
#include "game/GameModules.h"
#include "merge/AddMemberButton.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"
#include "progress/CashManager.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rs {
namespace {

using test::FindAnywhere;

constexpr const char* kButton = "Canvas/UpgradeButton";

// The whole game started in scene 0 over a save record with `cash`, the last level `lastLevel`.
class Game {
public:
    Game() {
        RegisterAllTypes();
        InstallSystems(t.engine());
    }

    bool Start(int cash, int lastLevel = 1) {
        SaveData data;
        data.cash = cash;
        data.lastLevelIndex = lastLevel;
        data.gridObjs = {0, 0, 0, 0, 1, 0, 0, 0, 0};
        const auto bytes = SaveCodec::Encode(data);
        std::ofstream(SaveSystem::SavePathFor(t.dataDir(), "zantoquell.qwe", false), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return Reload();
    }
    bool Reload() {
        if (!t.engine().LoadSceneNow(0)) {
            return false;
        }
        t.Frame();
        return CashManager::instance() != nullptr && Upgrade() != nullptr;
    }

    // A tap on the control at `path`, where the interface shows it.
    void Tap(const std::string& path) {
        const std::optional<Vec2> point = t.engine().GetSystem<UiSystem>()->PressPoint(path);
        ASSERT_TRUE(point.has_value()) << path;
        t.TouchDown(*point);
        t.Frame();
        t.TouchUp(*point);
        t.Frame();
    }

    GameObject* Part(const std::string& child) {
        return FindAnywhere(t.world(), std::string(kButton) + "/" + child);
    }
    bool Shown(const std::string& child) {
        GameObject* o = Part(child);
        return o && o->activeInHierarchy();
    }
    UpgradeTower* Upgrade() { return FindAnywhere(t.world(), kButton)->GetComponent<UpgradeTower>(); }
    Animation& ButtonAnimation() { return *FindAnywhere(t.world(), kButton)->GetComponent<Animation>(); }
    Vec4 TowerColour() { return Part("Tower")->GetComponent<UiImage>()->color; }
    std::string TowerState() {
        return std::string(Part("Tower")->GetComponent<Animator>()->evaluator().CurrentStateName());
    }
    int Cash() { return CashManager::instance()->Cash(); }

    test::TestEngine t;
};

TEST(UpgradeButtonTest, ATapBuysTheUpgradeWith5000CashAndDoesNothingWith4999) {
    const Vec4 dim{1.0f, 1.0f, 1.0f, static_cast<float>(0x59) / 255.0f}; // the icon as the scene sets it
    for (const int cash : {5000, 4999}) {
        SCOPED_TRACE(cash);
        const bool affordable = cash >= UpgradeTower::kPrice;
        Game g;
        ASSERT_TRUE(g.Start(cash));
        EXPECT_TRUE(g.Shown("Price"));
        EXPECT_FALSE(g.Shown("Upgraded"));
        EXPECT_EQ(g.Part("Price/Cost")->GetComponent<UiText>()->text, "5000");
        EXPECT_EQ(g.Upgrade()->IsGradable(), affordable);
        EXPECT_EQ(g.TowerColour(), affordable ? Vec4(1.0f) : dim);
        EXPECT_EQ(g.ButtonAnimation().IsPlaying("Pulse"), affordable); // the call to action
        // A short wallet dims the price as it dims the buy button's.
        const AddMemberButton* buy = g.t.Get<AddMemberButton>("Canvas/BuyButton");
        ASSERT_NE(buy, nullptr);
        EXPECT_FLOAT_EQ(g.Part("Price")->GetComponent<CanvasGroup>()->alpha,
                        affordable ? 1.0f : buy->notEnoughToBuyAlpha);

        g.Tap(kButton);
        EXPECT_EQ(g.Cash(), affordable ? 0 : cash);
        EXPECT_EQ(SaveSystem::instance()->Data().cash, g.Cash());
        EXPECT_EQ(Settings::HasKey(TowerManager::kGradedKey), affordable);
        EXPECT_EQ(g.Shown("Price"), !affordable);
        EXPECT_EQ(g.Shown("Upgraded"), affordable);
        EXPECT_EQ(g.TowerColour(), affordable ? Vec4(0.0f, 0.0f, 0.0f, 1.0f) : dim);
        EXPECT_EQ(g.ButtonAnimation().IsPlaying("Pulse"), false);
        EXPECT_EQ(FindAnywhere(g.t.world(), "Canvas/Wallet/Amount")->GetComponent<UiText>()->text,
                  std::to_string(g.Cash()));
        if (!affordable) {
            EXPECT_EQ(g.TowerState(), "Plain");
            continue;
        }
        EXPECT_EQ(Settings::GetString(TowerManager::kGradedKey), UpgradeTower::kGradedValue);
        // The pulse stops at the still frame; the icon pops up and stays.
        EXPECT_TRUE(g.ButtonAnimation().IsPlaying("New Animation"));
        g.t.Frame(); // the trigger fired in the press frame is taken by the next animation step
        EXPECT_EQ(g.TowerState(), "Raise");
        g.t.Frame(40);
        EXPECT_EQ(g.TowerState(), "Upgraded");
        EXPECT_EQ(FindAnywhere(g.t.world(), kButton)->transform().localScale(), Vec3(1.0f));
        EXPECT_EQ(g.Part("Tower")->transform().localScale(), Vec3(1.0f));

        // Once per visit, whatever the wallet holds later.
        CashManager::instance()->AddCash(5000);
        g.Tap(kButton);
        EXPECT_EQ(g.Cash(), 5000);
        EXPECT_TRUE(g.t.Errors().empty());
    }
}

// Like the buy button, the upgrade follows the wallet: a unit bought from 5400 leaves 4900, and the
// upgrade dims, stops its call to action and no longer takes the wallet below zero.
TEST(UpgradeButtonTest, AUnitBoughtBelowThePriceDimsTheUpgradeAgain) {
    Game g;
    ASSERT_TRUE(g.Start(5400));
    ASSERT_TRUE(g.Upgrade()->IsGradable());
    const AddMemberButton* buy = g.t.Get<AddMemberButton>("Canvas/BuyButton");
    ASSERT_NE(buy, nullptr);
    const Vec4 bright = g.TowerColour();
    g.Tap("Canvas/BuyButton");
    ASSERT_EQ(g.Cash(), 4900);
    EXPECT_FALSE(g.Upgrade()->IsGradable());
    EXPECT_NE(g.TowerColour(), bright);
    EXPECT_FLOAT_EQ(g.Part("Price")->GetComponent<CanvasGroup>()->alpha, buy->notEnoughToBuyAlpha);
    EXPECT_FALSE(g.ButtonAnimation().IsPlaying("Pulse"));
    g.Tap(kButton);
    EXPECT_EQ(g.Cash(), 4900);
    EXPECT_FALSE(Settings::HasKey(TowerManager::kGradedKey));
}

TEST(UpgradeButtonTest, TheUpgradeIsShownAfterAReloadAndArmsThePlayersTowerInBattle) {
    Game g;
    ASSERT_TRUE(g.Start(5000, 4)); // the level with a tower of the player's own
    g.Tap(kButton);
    ASSERT_EQ(g.Cash(), 0);
    // The wallet fell below the next unit's price: the buy button dims at once.
    const AddMemberButton* buy = g.t.Get<AddMemberButton>("Canvas/BuyButton");
    ASSERT_NE(buy, nullptr);
    EXPECT_FLOAT_EQ(buy->coinAndCostGroup->alpha, buy->notEnoughToBuyAlpha);

    CashManager::instance()->AddCash(6000);
    Settings::Load(g.t.dataDir()); // what the file holds
    ASSERT_TRUE(g.Reload());
    EXPECT_FALSE(g.Shown("Price"));
    EXPECT_TRUE(g.Shown("Upgraded"));
    EXPECT_TRUE(g.Upgrade()->Graded());
    EXPECT_FALSE(g.Upgrade()->IsGradable());
    g.t.Frame();
    EXPECT_EQ(g.TowerState(), "Upgraded");
    g.Tap(kButton);
    EXPECT_EQ(g.Cash(), 6000);

    g.Tap("Canvas/PlayButton");
    ASSERT_EQ(g.t.engine().ActiveSceneIndex(), 4);
    g.t.Frame(); // the towers start
    int players = 0;
    for (TowerManager* tower : g.t.world().FindObjectsOfType<TowerManager>()) {
        const bool mine = tower->ownerPrefab && tower->ownerPrefab->CompareTag("Player");
        SCOPED_TRACE(tower->gameObject().name);
        players += mine ? 1 : 0;
        EXPECT_EQ(tower->weapon == tower->plasma, mine);
        EXPECT_FLOAT_EQ(tower->fireCD, mine ? tower->gradedCD : 1.0f);
        ASSERT_NE(tower->Turret(), nullptr);
        EXPECT_EQ(tower->Turret()->name, mine ? "turret 1" : "turret");
    }
    EXPECT_EQ(players, 1);
    EXPECT_TRUE(g.t.Errors().empty());
}

} // namespace
} // namespace rs
