#include "MergeScene.h"
#include "platform/animation/Animator.h"
#include "platform/particles/ParticleSystem.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

using test::Grid;
using test::MergeScene;

bool Preview(Cell& cell) {
    return cell.CellObjMergeScript() && cell.CellObjMergeScript()->IsPreMergeEffectEnabled();
}
bool BeforeMerge(Cell& cell) {
    return cell.animator->GetBool("BeforeMerge");
}
bool Highlighted(Cell& cell) {
    return cell.meshRenderer->material().path == "materials/cell_selected.json";
}

TEST(CellTest, PreviewPlaysWhileHoveringAnEqualUnitAndStopsOnTheDragPlane) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({1, 1, 0, 0, 0, 0, 0, 0, 0})));
    Cell& source = s.cell(0);
    Cell& target = s.cell(1);
    s.t.TouchDown(s.CellPoint(0));
    s.t.Frame();
    EXPECT_TRUE(Highlighted(source)); // its own cell: no preview
    EXPECT_FALSE(Preview(source));

    // Straight from one cell onto the next: the highlight moves now, the preview starts a frame later.
    s.t.TouchMove(s.CellPoint(1));
    s.t.Frame();
    EXPECT_TRUE(Highlighted(target));
    EXPECT_FALSE(Preview(target));
    s.t.Frame();
    EXPECT_TRUE(Preview(target));
    EXPECT_TRUE(Preview(source));
    EXPECT_TRUE(BeforeMerge(target));
    GameObject* copy = target.CellObjMergeScript()->preMergeObj.Get();
    ASSERT_NE(copy, nullptr);
    s.t.Frame(5); // held: the playing preview is not made again
    EXPECT_EQ(target.CellObjMergeScript()->preMergeObj.Get(), copy);
    EXPECT_EQ(target.CellObjMergeScript()->preMergeEffectPivot->childCount(), 1);

    s.t.TouchMove(s.PlanePoint());
    s.t.Frame();
    EXPECT_FALSE(Preview(target));
    EXPECT_FALSE(Preview(source));
    EXPECT_FALSE(BeforeMerge(target));
    EXPECT_FALSE(Highlighted(target));

    // Entered from the drag plane, a cell starts its preview in the same frame.
    s.t.TouchMove(s.CellPoint(1));
    s.t.Frame();
    EXPECT_TRUE(Preview(target));
    s.t.TouchUp(s.CellPoint(1));
    s.t.Frame();
    EXPECT_EQ(s.record().gridObjs[1], 2);
    EXPECT_FALSE(BeforeMerge(target)); // the merge effect ends it
}

// Over an equal unit (previewing), then straight onto a different one and dropped there: the swap
// leaves no unit glowing, whether the pointer rested on the second cell or was lifted as it arrived.
TEST(CellTest, NoPreviewSurvivesASwapReachedStraightFromAPreviewingCell) {
    for (const bool restOnSecond : {true, false}) {
        SCOPED_TRACE(restOnSecond ? "rests on the second cell" : "lifted on arrival");
        MergeScene s;
        ASSERT_TRUE(s.Start(MergeScene::Save({1, 1, 2, 0, 0, 0, 0, 0, 0})));
        s.t.TouchDown(s.CellPoint(0));
        s.t.Frame();
        s.t.TouchMove(s.CellPoint(1));
        s.t.Frame(2);
        ASSERT_TRUE(Preview(s.cell(1)));
        ASSERT_TRUE(Preview(s.cell(0)));
        s.t.TouchMove(s.CellPoint(2));
        if (restOnSecond) {
            s.t.Frame(2);
        }
        s.t.TouchUp(s.CellPoint(2));
        s.t.Frame();
        ASSERT_EQ(s.record().gridObjs[0], 2); // swapped
        ASSERT_EQ(s.record().gridObjs[2], 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(Preview(s.cell(i))) << "cell " << i;
            EXPECT_FALSE(BeforeMerge(s.cell(i))) << "cell " << i;
        }
    }
}

TEST(CellTest, NoPreviewOverADifferentOrAMaxLevelUnit) {
    for (const Grid& grid : {Grid{1, 2, 0, 0, 0, 0, 0, 0, 0}, Grid{6, 6, 0, 0, 0, 0, 0, 0, 0}}) {
        MergeScene s;
        ASSERT_TRUE(s.Start(MergeScene::Save(grid)));
        s.t.TouchDown(s.CellPoint(0));
        s.t.Frame();
        s.t.TouchMove(s.PlanePoint());
        s.t.Frame();
        s.t.TouchMove(s.CellPoint(1));
        s.t.Frame(3);
        EXPECT_TRUE(Highlighted(s.cell(1)));
        EXPECT_FALSE(Preview(s.cell(1))) << "level " << grid[1];
        EXPECT_FALSE(Preview(s.cell(0)));
        EXPECT_FALSE(BeforeMerge(s.cell(1)));
        s.t.TouchUp(s.CellPoint(1));
        s.t.Frame();
    }
}

TEST(CellTest, FirstSwitchOffStillMakesTheUnitsPreviewCopy) {
    MergeScene s;
    ASSERT_TRUE(s.Start());
    MergeObj* unit = s.cell(4).CellObjMergeScript();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->preMergeObj.Get(), nullptr);
    unit->PreMergeFX(false);
    ASSERT_NE(unit->preMergeObj.Get(), nullptr);
    EXPECT_FALSE(unit->preMergeObj->activeSelf());
    EXPECT_EQ(unit->preMergeObj->transform().parent(), unit->preMergeEffectPivot.Get());
    EXPECT_FALSE(unit->IsPreMergeEffectEnabled());
    unit->PreMergeFX(true);
    EXPECT_TRUE(unit->IsPreMergeEffectEnabled());
}

TEST(CellTest, SettingTheUnitKeepsTheBusyCount) {
    MergeScene s;
    ASSERT_TRUE(s.Start(MergeScene::Save({1, 0, 0, 0, 0, 0, 0, 0, 0})));
    Cell& full = s.cell(0);
    Cell& empty = s.cell(1);
    GameObject* unit = full.CellObj();
    GameObject& other = s.t.world().CreateObject("Other");
    struct Step {
        Cell* cell;
        GameObject* value;
        int busy;
    };
    ASSERT_EQ(Cell::busyCellsCount, 1);
    for (const Step& step :
         {Step{&full, &other, 1}, Step{&full, nullptr, 0}, Step{&empty, nullptr, 0}, Step{&empty, unit, 1}}) {
        step.cell->SetCellObj(step.value);
        EXPECT_EQ(Cell::busyCellsCount, step.busy);
        EXPECT_EQ(step.cell->IsEmpty(), step.value == nullptr);
    }
    EXPECT_EQ(empty.CellObjMergeScript(), unit->GetComponent<MergeObj>());
    // A unit removed earlier in the frame still counts until the frame ends.
    s.t.world().Destroy(unit);
    empty.SetCellObj(&other);
    EXPECT_EQ(Cell::busyCellsCount, 1);
    empty.SetIsEmpty(true);
    EXPECT_EQ(empty.ObjLevel(), 0);
    EXPECT_EQ(Cell::busyCellsCount, 0);
}

} // namespace
} // namespace rs
