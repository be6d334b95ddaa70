#include "MergeScene.h"
#include "RecordingVibrator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiText.h"
#include "progress/SaveCommand.h"

#include <gtest/gtest.h>
#include <sstream>

namespace rs {
namespace {

using test::Grid;
using test::MergeScene;

constexpr Grid kDefault{0, 0, 0, 0, 1, 0, 0, 0, 0};
constexpr int kOutside = -1;

// Every cell's unit agrees with its level: a unit of template "Unit_<level>" standing on the cell's
// stand point for a level above 0, no unit otherwise.
void ExpectCellsMatch(MergeScene& s, const Grid& levels) {
    for (int i = 0; i < 9; ++i) {
        Cell& cell = s.cell(i);
        SCOPED_TRACE("cell " + std::to_string(i));
        if (levels[static_cast<size_t>(i)] > 0) {
            ASSERT_NE(cell.CellObj(), nullptr);
            EXPECT_EQ(cell.CellObj()->name, "Unit_" + std::to_string(levels[static_cast<size_t>(i)]));
            EXPECT_EQ(cell.CellObj()->transform().position(), cell.spawnPoint->position());
            EXPECT_EQ(cell.ObjLevel(), levels[static_cast<size_t>(i)]);
        } else {
            EXPECT_EQ(cell.CellObj(), nullptr);
        }
    }
}

TEST(MergeSystemTest, NewGameBuildsTheDefaultGridFromTheFreshSaveFile) {
    MergeScene s;
    ASSERT_TRUE(s.Start());
    EXPECT_EQ(s.record().gridObjs, kDefault);
    EXPECT_EQ(&s.merge().gridObjsSave(), &s.record().gridObjs);
    EXPECT_EQ(s.merge().SummaryLevelCount(), 1);
    EXPECT_EQ(s.merge().MaxLevel(), 6);
    EXPECT_EQ(Cell::busyCellsCount, 1);
    ExpectCellsMatch(s, kDefault);
    EXPECT_FALSE(s.merge().onMoveObjCollider->enabled());
    EXPECT_TRUE(s.t.Errors().empty()) << s.t.Errors().front();
}

struct DropCase {
    const char* name;
    Grid start;
    int from;
    int to; // kOutside: released over the sky
    Grid saved;
    int busyAfter;
    int mergeEffectsOnTarget;
    int swapEffects; // on the source and the target together
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTest, ReleaseWritesTheGridAndKeepsTheCount) {
    const DropCase& c = GetParam();
    test::RecordingVibrator::Scope vibration;
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save(c.start)));
    GameObject* dragged = s.cell(c.from).CellObj();
    GameObject* other = c.to >= 0 ? s.cell(c.to).CellObj() : nullptr;

    s.t.TouchDown(s.CellPoint(c.from));
    s.t.Frame();
    ASSERT_EQ(s.merge().SelectedCell(), &s.cell(c.from));
    EXPECT_TRUE(s.merge().onMoveObjCollider->enabled());
    const Vec2 target = c.to >= 0 ? s.CellPoint(c.to) : MergeScene::OutsidePoint();
    s.t.TouchMove(target);
    s.t.Frame();
    if (c.to == kOutside) {
        // Held over the sky the unit follows the pointer on the drag plane, raised above its cell.
        EXPECT_NEAR(dragged->transform().position().y, s.cell(c.from).transform().position().y + 0.5f, 1e-4f);
    }
    s.t.TouchUp(target);
    s.t.Frame();

    EXPECT_EQ(s.record().gridObjs, c.saved);
    EXPECT_EQ(Cell::busyCellsCount, c.busyAfter);
    EXPECT_EQ(s.UnitCount(), c.busyAfter);
    EXPECT_EQ(s.merge().SelectedCell(), nullptr);
    EXPECT_FALSE(s.merge().onMoveObjCollider->enabled());
    if (c.to >= 0) {
        EXPECT_EQ(MergeScene::EffectsUnder(s.cell(c.to).mergeEffectPivot), c.mergeEffectsOnTarget);
        EXPECT_EQ(MergeScene::EffectsUnder(s.cell(c.from).swapEffectPivot) +
                      MergeScene::EffectsUnder(s.cell(c.to).swapEffectPivot),
                  c.swapEffects);
        // Every effect is heard as well as seen.
        EXPECT_EQ(AudioSystem::Get().PlayingCount("sounds/swap.wav"), static_cast<size_t>(c.swapEffects));
        EXPECT_EQ(AudioSystem::Get().PlayingCount("sounds/merge.wav"),
                  static_cast<size_t>(c.mergeEffectsOnTarget));
        // ... and felt: a merge pulses, a swap does not.
        EXPECT_EQ(vibration.log->pulses.size(), static_cast<size_t>(c.mergeEffectsOnTarget));
        if (c.swapEffects > 0) {
            EXPECT_EQ(s.cell(c.to).CellObj(), dragged);
            EXPECT_EQ(s.cell(c.from).CellObj(), other);
        }
    }
    Grid levels = c.saved;
    ExpectCellsMatch(s, levels);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s.cell(i).meshRenderer->material().path, "materials/cell_default.json") << "cell " << i;
    }
}

// -1 marks the cells the release wrote as empty, 0 the cell a merge emptied (and, where the record
// was not written, the empty cells of the loaded grid).
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropCase{
            "MergeEqual", {2, 2, 0, 0, 0, 0, 0, 0, 0}, 0, 1, {0, 3, -1, -1, -1, -1, -1, -1, -1}, 1, 1, 0},
        DropCase{"MergeOntoTheDropCell",
                 {0, 0, 0, 0, 4, 0, 0, 4, 0},
                 7,
                 4,
                 {-1, -1, -1, -1, 5, -1, -1, 0, -1},
                 1,
                 1,
                 0},
        DropCase{
            "MoveToEmpty", {2, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 2, {-1, -1, 2, -1, 1, -1, -1, -1, -1}, 2, 0, 0},
        DropCase{
            "SwapDifferent", {1, 2, 0, 0, 0, 0, 0, 0, 0}, 0, 1, {2, 1, -1, -1, -1, -1, -1, -1, -1}, 2, 0, 2},
        DropCase{
            "MaxOnMaxSwaps", {6, 6, 0, 0, 0, 0, 0, 0, 0}, 0, 1, {6, 6, -1, -1, -1, -1, -1, -1, -1}, 2, 0, 2},
        DropCase{"BackOnItsOwnCell", {2, 2, 0, 0, 0, 0, 0, 0, 0}, 0, 0, {2, 2, 0, 0, 0, 0, 0, 0, 0}, 2, 0, 0},
        DropCase{"OutsideTheGrid",
                 {2, 2, 0, 0, 0, 0, 0, 0, 0},
                 1,
                 kOutside,
                 {2, 2, 0, 0, 0, 0, 0, 0, 0},
                 2,
                 0,
                 0}),
    [](const ::testing::TestParamInfo<DropCase>& param) { return std::string(param.param.name); });

// A drag the system takes away drops nothing: the unit goes back to its cell, even when the pointer
// was lifted over an equal unit afterwards.
TEST(MergeSystemTest, AnInterruptedDragPutsTheUnitBackAndNeverMerges) {
    struct Case {
        const char* what;
        void (*interrupt)(Engine&); // null: the touch itself is canceled
    };
    const Case cases[] = {
        {"touch canceled", nullptr},
        {"pause on", [](Engine& e) { e.SetPaused(true); }},
        {"focus lost", [](Engine& e) { e.SetFocus(false); }},
    };
    const Grid start{2, 2, 0, 0, 0, 0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MergeScene s;
        ASSERT_TRUE(s.Start(MergeScene::Save(start)));
        s.t.TouchDown(s.CellPoint(0));
        s.t.Frame();
        s.t.TouchMove(s.CellPoint(1));
        s.t.Frame();
        ASSERT_EQ(s.merge().SelectedCell(), &s.cell(0));
        if (c.interrupt) {
            c.interrupt(s.t.engine());
            s.t.Frame();
            s.t.TouchUp(s.CellPoint(1));
        } else {
            Input::PointerUp(s.CellPoint(1), true);
        }
        s.t.Frame();
        s.t.Frame();
        EXPECT_EQ(s.record().gridObjs, start);
        ExpectCellsMatch(s, start);
        EXPECT_EQ(s.merge().SelectedCell(), nullptr);
        EXPECT_FALSE(s.merge().onMoveObjCollider->enabled());
        EXPECT_EQ(MergeScene::EffectsUnder(s.cell(1).mergeEffectPivot), 0);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(s.cell(i).meshRenderer->material().path, "materials/cell_default.json") << "cell " << i;
        }
    }
}

TEST(MergeSystemTest, PressOnAnEmptyCellOrTheSkySelectsNothing) {
    MergeScene s;
    ASSERT_TRUE(s.Start());
    for (const Vec2 p : {s.CellPoint(0), MergeScene::OutsidePoint()}) {
        s.t.TouchDown(p);
        s.t.Frame();
        EXPECT_EQ(s.merge().SelectedCell(), nullptr);
        EXPECT_FALSE(s.merge().onMoveObjCollider->enabled());
        s.t.TouchMove(s.CellPoint(4));
        s.t.TouchUp(s.CellPoint(4));
        s.t.Frame();
    }
    EXPECT_EQ(s.record().gridObjs, kDefault);
}

TEST(MergeSystemTest, AWrittenGridReadsLowerThanItsUnitsAndReloadsAsItWasLeft) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({1, 1, 0, 0, 1, 0, 0, 0, 0}, 400, 2)));
    EXPECT_EQ(s.merge().SummaryLevelCount(), 3);
    s.DragCell(0, 1);
    EXPECT_EQ(s.record().gridObjs, (Grid{0, 2, -1, -1, 1, -1, -1, -1, -1}));
    // Six empty cells written as -1: the sum falls below the levels on the grid.
    EXPECT_EQ(s.merge().SummaryLevelCount(), 3 - 6);

    // Back to the grid (as after a level): the same record rebuilds the same units, the count starts
    // over, and the buy button does not take it for a new game.
    ASSERT_TRUE(s.t.engine().LoadSceneNow(0));
    s.t.Frame();
    EXPECT_EQ(Cell::busyCellsCount, 2);
    EXPECT_EQ(s.UnitCount(), 2);
    ExpectCellsMatch(s, {0, 2, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_FALSE(s.button()->newGame());
    EXPECT_FALSE(test::FindAnywhere(s.t.world(), "Canvas/DarkenBackground")->activeSelf());
}

TEST(MergeSystemTest, FocusLossWritesWhatWasDoneToTheSaveFile) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save(kDefault, 1200)));
    s.button()->BuyMember(); // 500 → cell 0
    s.DragCell(0, 4);        // level 2 on cell 4
    s.t.engine().SetFocus(false);

    std::ostringstream out;
    ASSERT_EQ(SaveCommand::Run({"show"}, out), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find_last_not_of('\n') + 1),
              R"({"cash":700,"actualLevelNumber":1,"lastLevelIndex":1,"membersBought":1,)"
              R"("gridObjs":[0,-1,-1,-1,2,-1,-1,-1,-1]})");
}

// The free unit counts as a purchase: the price on the button follows at once (B twice, then BUY
// costs 600 and says so).
TEST(MergeSystemTest, BKeyAddsAFreeUnitAndRaisesTheNextPrice) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save(kDefault, 1000)));
    AddMemberButton& button = *s.button();
    s.t.Key(KeyCode::B);
    s.t.Frame();
    EXPECT_EQ(s.record().gridObjs, (Grid{1, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Cell::busyCellsCount, 2);
    EXPECT_EQ(CashManager::instance()->Cash(), 1000);
    EXPECT_EQ(s.record().membersBought, 1);
    EXPECT_EQ(button.totalMemberCost(), 550);
    EXPECT_EQ(button.buyCost->text, "550");
    s.t.Key(KeyCode::B);
    s.t.Frame();
    EXPECT_EQ(button.buyCost->text, "600");
    button.BuyMember();
    EXPECT_EQ(CashManager::instance()->Cash(), 400);
    EXPECT_EQ(button.buyCost->text, "650");
}

TEST(MergeSystemTest, BuyingOnAFullGridUpgradesTheFirstOfTheWeakest) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({3, 1, 2, 1, 1, 1, 1, 1, 1}, 5000)));
    s.button()->BuyMember();
    s.t.Frame();
    EXPECT_EQ(s.record().gridObjs, (Grid{3, 2, 2, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(Cell::busyCellsCount, 9);
    EXPECT_EQ(s.UnitCount(), 9);
    EXPECT_EQ(s.cell(1).CellObj()->name, "Unit_2");
    EXPECT_EQ(MergeScene::EffectsUnder(s.cell(1).mergeEffectPivot), 1);
    EXPECT_EQ(s.record().membersBought, 1);
    EXPECT_EQ(CashManager::instance()->Cash(), 4500);
    EXPECT_FALSE(s.merge().IsFullUpgraded());
}

TEST(MergeSystemTest, TheLastUpgradeCompletesTheGridAndHidesTheBuyButton) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({6, 6, 6, 6, 6, 6, 6, 5, 6}, 5000)));
    ASSERT_TRUE(s.button()->gameObject().activeSelf());
    s.button()->BuyMember();
    EXPECT_TRUE(s.merge().IsFullUpgraded());
    EXPECT_FALSE(s.button()->gameObject().activeSelf());
    // From now on purchases (only the B key reaches them) place nothing but still count.
    s.merge().BuyTeammate(1);
    EXPECT_EQ(s.record().gridObjs, (Grid{6, 6, 6, 6, 6, 6, 6, 6, 6}));
    EXPECT_EQ(s.record().membersBought, 2);
}

TEST(MergeSystemTest, AFullyUpgradedGridHidesTheBuyButtonAtOnce) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({6, 6, 6, 6, 6, 6, 6, 6, 6}, 5000)));
    EXPECT_TRUE(s.merge().IsFullUpgraded());
    EXPECT_FALSE(s.button()->gameObject().activeSelf());
}

} // namespace
} // namespace rs
