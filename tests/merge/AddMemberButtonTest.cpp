#include "MergeScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::FindAnywhere;
using test::Grid;
using test::MergeScene;

// The grid of a new save: one level-1 unit in cell 4, while a 0 is a free cell that a purchase can
// fill.
constexpr Grid kDefault{0, 0, 0, 0, 1, 0, 0, 0, 0};

struct Overlay {
    GameObject* tutor;
    GameObject* darken;
};
Overlay Overlays(MergeScene& s) {
    return {FindAnywhere(s.t.world(), "Canvas/MergeTutor"),
            FindAnywhere(s.t.world(), "Canvas/DarkenBackground")};
}
// 1 while the wallet covers the next price, 0.4 while it is short.
float GroupAlpha(MergeScene& s) {
    return s.button()->coinAndCostGroup->alpha;
}
std::string PriceLabel(MergeScene& s) {
    return s.button()->buyCost->text;
}

TEST(AddMemberButtonTest, NewGameDimsTheGridAndTheFirstPurchaseStartsTheTutorial) {
    MergeScene s;
    ASSERT_TRUE(s.Start());
    AddMemberButton& button = *s.button();
    Overlay overlay = Overlays(s);
    ASSERT_NE(overlay.tutor, nullptr);
    ASSERT_NE(overlay.darken, nullptr);
    EXPECT_EQ(s.merge().SummaryLevelCount(), 1);
    EXPECT_TRUE(button.newGame());
    EXPECT_FALSE(overlay.darken->activeSelf()); // one look for the grid, new game or not
    EXPECT_FALSE(overlay.tutor->activeSelf());
    EXPECT_EQ(button.totalMemberCost(), 500);
    EXPECT_EQ(PriceLabel(s), "500");
    // A new wallet holds 400: short of the first price.
    EXPECT_FLOAT_EQ(GroupAlpha(s), 0.4f);
    button.BuyMember();
    EXPECT_EQ(CashManager::instance()->Cash(), 400);
    EXPECT_EQ(s.record().membersBought, 0);
    EXPECT_EQ(s.record().gridObjs, kDefault);

    CashManager::instance()->AddCash(300);
    // The wallet is shown after every change.
    s.t.Frame();
    EXPECT_EQ(FindAnywhere(s.t.world(), "Canvas/Wallet/Amount")->GetComponent<UiText>()->text, "700");
    button.BuyMember();
    EXPECT_EQ(CashManager::instance()->Cash(), 200);
    EXPECT_EQ(s.record().gridObjs, (Grid{1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Cell::busyCellsCount, 2);
    EXPECT_EQ(MergeScene::EffectsUnder(s.cell(0).mergeEffectPivot), 1);
    EXPECT_FALSE(button.newGame());
    EXPECT_TRUE(overlay.tutor->activeSelf());
    EXPECT_TRUE(overlay.darken->activeSelf()); // behind the tutorial
    EXPECT_EQ(overlay.darken->transform().parent(), &overlay.tutor->transform());
    EXPECT_EQ(overlay.tutor->transform().GetChild(0), &overlay.darken->transform());
    EXPECT_EQ(button.totalMemberCost(), 550);
    EXPECT_EQ(PriceLabel(s), "550");
    s.t.Frame();
    EXPECT_EQ(FindAnywhere(s.t.world(), "Canvas/Wallet/Amount")->GetComponent<UiText>()->text, "200");

    // The tutorial goes once the player has merged the two units.
    s.DragCell(0, 4);
    s.t.Frame();
    EXPECT_EQ(s.record().gridObjs[4], 2);
    EXPECT_FALSE(overlay.tutor->activeSelf());
}

TEST(AddMemberButtonTest, PricesRiseBy50AndTheGroupDimsOnceTheWalletIsShort) {
    MergeScene s;
    SaveData veteran = MergeScene::Save({0, 0, 0, 0, 2, 0, 0, 0, 0}, 1900, 1);
    veteran.actualLevelNumber = 2;
    ASSERT_TRUE(s.Start(veteran));
    AddMemberButton& button = *s.button();
    EXPECT_FALSE(button.newGame());
    EXPECT_FALSE(Overlays(s).darken->activeSelf());
    EXPECT_FLOAT_EQ(GroupAlpha(s), 1.0f);
    for (const int price : {550, 600, 650}) {
        const int before = CashManager::instance()->Cash();
        EXPECT_EQ(button.totalMemberCost(), price);
        EXPECT_EQ(PriceLabel(s), std::to_string(price));
        button.BuyMember();
        EXPECT_EQ(CashManager::instance()->Cash(), before - price);
        EXPECT_EQ(s.record().cash, before - price);
    }
    EXPECT_EQ(s.record().gridObjs, (Grid{1, 1, 1, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(s.record().membersBought, 4);
    // 100 left for a price of 700.
    EXPECT_FLOAT_EQ(GroupAlpha(s), 0.4f);
    EXPECT_FALSE(Overlays(s).tutor->activeSelf());
}

// A player is new until the first purchase, levels won or not (a new wallet of 400 cannot pay the
// first 500, so the first purchase comes after level 1); what the grid holds says nothing (a veteran
// may keep a single level-1 unit, or have merged everything into one).
TEST(AddMemberButtonTest, APlayerIsNewUntilTheFirstPurchase) {
    struct Case {
        const char* what;
        Grid grid;
        int membersBought;
        int actualLevelNumber;
        bool newGame;
    };
    const Case cases[] = {
        {"fresh save", kDefault, 0, 1, true},
        {"veteran at level 5 with one level-1 unit", kDefault, 3, 5, false},
        {"a level won, nothing bought", kDefault, 0, 2, true},
        {"three levels won, nothing bought", kDefault, 0, 4, true},
        {"bought, then merged down to one unit", {-1, -1, -1, -1, 1, -1, -1, -1, 0}, 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeScene s;
        SaveData data = MergeScene::Save(c.grid, 400, c.membersBought);
        data.actualLevelNumber = c.actualLevelNumber;
        ASSERT_TRUE(s.Start(data));
        EXPECT_EQ(s.button()->newGame(), c.newGame);
        // One look on every visit: the dimming shows only behind the tutorial (which takes it in
        // as its first child when it starts).
        const Overlay overlay = Overlays(s);
        ASSERT_NE(overlay.darken, nullptr);
        EXPECT_FALSE(overlay.darken->activeSelf());
        // The first purchase starts the tutorial; a veteran never sees it.
        CashManager::instance()->AddCash(1000);
        s.button()->BuyMember();
        EXPECT_EQ(overlay.tutor->activeSelf(), c.newGame);
        EXPECT_EQ(overlay.darken->activeSelf(), c.newGame);
    }
}

TEST(AddMemberButtonTest, PressingTheButtonOnScreenBuys) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({0, 0, 0, 0, 2, 0, 0, 0, 0}, 800, 4)));
    const Vec2 centre = s.button()->gameObject().GetComponent<RectTransform>()->ScreenCenter();
    auto press = [&] {
        s.t.TouchDown(centre);
        s.t.Frame();
        s.t.TouchUp(centre);
        s.t.Frame();
    };
    AudioSystem& audio = AudioSystem::Get();
    press();
    // Price 500 + 4 × 50; the press on the button is no press on the grid.
    EXPECT_EQ(CashManager::instance()->Cash(), 100);
    EXPECT_EQ(s.record().gridObjs, (Grid{1, 0, 0, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(s.merge().SelectedCell(), nullptr);
    // Every press clicks; a paid purchase also rings up.
    EXPECT_EQ(audio.PlayingCount("sounds/click.wav"), 1u);
    EXPECT_EQ(audio.PlayingCount("sounds/buy.wav"), 1u);

    GameObject* notEnough = FindAnywhere(s.t.world(), "Canvas/BuyButton/NotEnoughCash");
    ASSERT_NE(notEnough, nullptr);
    EXPECT_FALSE(notEnough->activeInHierarchy());
    s.t.Frame(40); // both sounds have ended
    press();       // 750 with 100 in the wallet: refused, and the player is told
    EXPECT_EQ(CashManager::instance()->Cash(), 100);
    EXPECT_EQ(s.record().membersBought, 5);
    EXPECT_EQ(audio.PlayingCount("sounds/click.wav"), 1u);
    EXPECT_EQ(audio.PlayingCount("sounds/buy.wav"), 0u);
    EXPECT_EQ(audio.PlayingCount("sounds/refuse.wav"), 1u);
    EXPECT_TRUE(notEnough->activeInHierarchy());
    EXPECT_EQ(FindAnywhere(s.t.world(), "Canvas/BuyButton/NotEnoughCash/Label")->GetComponent<UiText>()->text,
              "Not enough cash");
    s.t.Frame(100); // 1.5 s later the line goes
    EXPECT_FALSE(notEnough->activeInHierarchy());
}

} // namespace
} // namespace rs
