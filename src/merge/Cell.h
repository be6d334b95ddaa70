#pragma once

#include "merge/MergeObj.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class Animator;

class MeshRenderer;
class ParticleSystem;

// One cell of the merge grid: which unit stands on it and that unit's level, a process-wide count of
// occupied cells, and the cell's three reactions (pre-merge preview, merge effect, swap effect). The
// merge grid controller drives it; every change of the unit goes through SetCellObj so the count
// stays right.
class Cell : public Component {
public:
    static constexpr int kMergePulseMs = 30; // the felt tick of a merge

    Ref<ParticleSystem> mergeEffect; // template of the merge effect
    Ref<Transform> mergeEffectPivot;
    Ref<ParticleSystem> swapEffect; // template of the swap effect
    Ref<Transform> swapEffectPivot;
    Ref<Transform> spawnPoint;      // where a unit on this cell stands
    Ref<MeshRenderer> meshRenderer; // the cell's floor
    Ref<Animator> animator;         // "BeforeMerge" (bool), "HasBeenMerged" (trigger)

    // Cells that hold a unit, over all cells of the process.
    static inline int busyCellsCount = 0;

    int ObjLevel() const { return objLevel_; }
    void SetObjLevel(int level) { objLevel_ = level; }
    GameObject* CellObj() const { return cellObj_.Get(); }
    // Keeps busyCellsCount: none → unit +1, unit → none −1. A unit whose removal was asked for in this
    // frame still counts as a unit (removals take effect at the end of the frame).
    void SetCellObj(GameObject* unit);
    MergeObj* CellObjMergeScript() const { return cellObjMergeScript_.Get(); }
    bool IsEmpty() const { return cellObj_ == nullptr; }
    // true: level 0 and no unit; false: nothing.
    void SetIsEmpty(bool empty);

    // Turns the pre-merge preview of target cell `sellToUpgrade` and the dragged unit's cell `second`
    // on or off. A preview already playing on the target is not restarted.
    static void PreMergeEffect(Cell* sellToUpgrade, Cell* second, bool enable);
    void DoMergeEffect();
    void DoSwapEffect();

    static void Register(TypeBuilder<Cell>& type);

private:
    int objLevel_ = -1;
    Ref<GameObject> cellObj_;
    Ref<MergeObj> cellObjMergeScript_;
};

} // namespace rs
