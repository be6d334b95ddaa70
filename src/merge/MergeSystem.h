#pragma once

#include "merge/Cell.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/MaterialRef.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rs {

class Camera;

class Collider;
struct RaycastHit;

// The merge grid controller of scene 0: builds the grid from the saved record, lets the player drag
// a unit onto another cell (move, merge two equal units into the next level, or swap), places bought
// units, and writes every change into the live save record. Create it before the buy button.
class MergeSystem : public Component {
public:
    std::vector<Ref<Cell>> cells;    // index = cell number; the collider's object is named "0" … "8"
    LayerMask mergeGridLayer;        // layers the pointer's rays consider
    Ref<Collider> onMoveObjCollider; // the drag plane, enabled only while a unit is dragged
    MaterialRef selectedMaterial;
    MaterialRef defaultMaterial;
    std::vector<Ref<GameObject>> levelObjs; // index L − 1 = the level-L unit template
    float onMoveObjYOffsetWithCell = 0.5f;
    float maxRayDistance = 100.0f;
    Ref<Transform> createdMergeSystemObjHolder;

    static MergeSystem* instance() { return instance_.Get(); }

    // The sum of every entry of the saved grid (empty-cell values 0 and -1 included).
    int SummaryLevelCount() const;
    bool IsFullUpgraded() const { return isFullImproved_; }
    int MaxLevel() const { return static_cast<int>(levelObjs.size()); }
    // The grid in save encoding: the live record's own array once created.
    std::array<int32_t, 9>& gridObjsSave() { return *gridObjsSave_; }

    // Places a bought unit: the first empty cell, or (all full) upgrades the weakest unit; counts a
    // purchase in every case, then raises teammateBought.
    void BuyTeammate(int level);
    // While blocked (a panel over the grid is open) a press picks up no unit; a drag already under way
    // ends as usual.
    void BlockInput(bool blocked) { inputBlocked_ = blocked; }
    bool InputBlocked() const { return inputBlocked_; }
    // Raised after every BuyTeammate, the free unit of the B key included: the purchase count, and so
    // the next price, has changed.
    Event<> teammateBought;
    Cell* SelectedCell() const { return selectedCell_.Get(); }
    GameObject* ObjToMove() const { return objToMove_.Get(); }

    void Awake() override;
    void Update() override;
    static void Register(TypeBuilder<MergeSystem>& type);

private:
    bool CastRay(RaycastHit& hit) const;
    Cell* CellOf(const RaycastHit& hit) const;
    Cell* CellAt(size_t index) const;
    GameObject* CreateUnit(int level, Cell& cell);
    void SetFloor(Cell* cell, const MaterialRef& material);
    void Press();
    void Drag();
    // Drops the dragged unit where the pointer is; a canceled drag puts it back in its cell.
    void Release(bool canceled);
    // Switches the preview of `target` and the dragged unit off when it is playing.
    void StopPreview(Cell* target);
    void TryToUpgrade(Cell& secondCell);
    void SwapCellObjs(Cell& firstCell, Cell& secondCell);
    void UpgradeCell(Cell* cell);
    void WriteGrid();
    void CommitGridToRecord();

    static inline Ref<MergeSystem> instance_;
    std::array<int32_t, 9> ownGrid_{0, 0, 0, 0, 1, 0, 0, 0, 0};
    std::array<int32_t, 9>* gridObjsSave_ = &ownGrid_;
    Ref<Camera> mainCamera_;
    Ref<Cell> selectedCell_;
    Ref<Cell> onMoveSelectedCell_;
    Ref<GameObject> objToMove_;
    bool isFullImproved_ = false;
    bool duplicate_ = false;
    bool inputBlocked_ = false;
};

} // namespace rs
