/*
 * Turns saved levels into units on the grid and player actions back into saved levels. Awake
 * points gridObjsSave_ at the save record and creates a unit for each positive level. Update then
 * routes the pointer to Press, Drag and Release, which share selectedCell_, onMoveSelectedCell_
 * and objToMove_ for the length of one drag. Release moves, merges or swaps units, and BuyTeammate
 * fills an empty cell or raises the weakest one. A cell's level, its unit and its saved entry are
 * separate values that have to be changed together.
 */
#include "merge/MergeSystem.h"

#include "merge/Cell.h"
#include "merge/MergeObj.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "progress/SaveSystem.h"

#include <charconv>
#include <numeric>

namespace rs {

void MergeSystem::Awake() {
    if (instance_ && instance_.Get() != this) {
        // The removal takes effect at the end of the frame, so Update may still be called on this
        // object; the flag makes it return at once.
        duplicate_ = true;
        gameObject().world().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    mainCamera_ = Camera::main();
    if (SaveSystem* save = SaveSystem::instance()) {
        // A pointer into the record, not a copy: each later write through gridObjsSave_ changes
        // the save data itself.
        gridObjsSave_ = &save->Data().gridObjs;
        if (const std::string change = SaveSystem::FitGridToUnits(save->Data(), MaxLevel()); !change.empty())
            Log::Warning("MergeSystem: " + change);
    } else {
        Log::Error("MergeSystem: no save component; the grid is not saved");
        return;
    }
    // The count is static and can hold a value from an earlier grid. It has to be zero before the
    // loop, whose SetCellObj calls count the restored units.
    Cell::busyCellsCount = 0;
    int atMax = 0;
    const int max = MaxLevel();
    for (size_t i = 0; i < gridObjsSave_->size(); ++i) {
        Cell* cell = CellAt(i);
        if (!cell) {
            Log::Error("MergeSystem: cell " + std::to_string(i) + " is missing");
            continue;
        }
        SetFloor(cell, defaultMaterial);
        const int level = (*gridObjsSave_)[i];
        if (level <= 0) {
            continue;
        }
        GameObject* unit = CreateUnit(level, *cell);
        if (!unit) {
            continue;
        }
        cell->SetObjLevel(level);
        cell->SetCellObj(unit);
        if (level == max) {
            ++atMax;
        }
    }
    // With nine cells and five unit templates, nine saved 5s set the flag, while a single 4 or an
    // empty cell leaves it unset.
    if (atMax == static_cast<int>(cells.size())) {
        isFullImproved_ = true;
    }
}

int MergeSystem::SummaryLevelCount() const {
    // A move leaves −1 in the cell it empties and a merge leaves 0, so a grid of 3, 2, one −1 and
    // zeros sums to 4.
    return std::accumulate(gridObjsSave_->begin(), gridObjsSave_->end(), 0);
}

Cell* MergeSystem::CellAt(size_t index) const {
    // Null stands both for an index past the end and for an unset entry, which is why callers
    // check the result.
    return index < cells.size() ? cells[index].Get() : nullptr;
}

GameObject* MergeSystem::CreateUnit(int level, Cell& cell) {
    // Levels start at 1 and the list at 0, so level 3 uses levelObjs[2]. Level 0, a level above
    // MaxLevel() or an unset entry logs an error and gives null.
    if (level < 1 || level > MaxLevel() || !levelObjs[static_cast<size_t>(level - 1)]) {
        Log::Error("MergeSystem: no unit template for level " + std::to_string(level));
        return nullptr;
    }
    const Transform* spawn = cell.spawnPoint.Get();
    const Vec3 position = spawn ? spawn->position() : cell.transform().position();
    const Quat rotation = spawn ? spawn->rotation() : cell.transform().rotation();
    // The parent is the shared holder, not the cell, so giving a unit to another cell does not
    // move it; the code that does so sets the position too.
    return gameObject().world().Instantiate(*levelObjs[static_cast<size_t>(level - 1)], position, rotation,
                                            createdMergeSystemObjHolder.Get());
}

void MergeSystem::SetFloor(Cell* cell, const MaterialRef& material) {
    if (cell && cell->meshRenderer) {
        cell->meshRenderer->SetMaterial(material);
    }
}

bool MergeSystem::CastRay(RaycastHit& hit) const {
    const Camera* camera = mainCamera_.Get();
    if (!camera) {
        return false;
    }
    const Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    return Physics::Raycast(ray, hit, maxRayDistance, mergeGridLayer.value);
}

Cell* MergeSystem::CellOf(const RaycastHit& hit) const {
    if (!hit.collider) {
        return nullptr;
    }
    const std::string& name = hit.collider->gameObject().name;
    size_t index = 0;
    // The whole name has to be a number: "4" gives cell 4, "4a" stops at the letter and gives
    // null, and "12" parses but is out of range for nine cells.
    const auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (ec != std::errc() || ptr != name.data() + name.size()) {
        return nullptr; // not a cell (the drag plane)
    }
    return CellAt(index);
}

void MergeSystem::Update() {
    if (duplicate_) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::B)) {
        BuyTeammate(1);
    }
    // The press is handled before the drag, so a unit picked up in this frame can follow the
    // pointer in the same frame.
    if (Input::GetMouseButtonDown(0) && !inputBlocked_) {
        Press();
    }
    if (selectedCell_ && Input::GetMouseButton(0)) {
        Drag();
    }
    if (selectedCell_ && Input::GetMouseButtonUp(0)) {
        // A drag the system took away (a call, focus lost, the application paused) drops nothing.
        Release(Input::GetTouch(0).phase == TouchPhase::Canceled);
    }
}

void MergeSystem::Press() {
    if (Input::PressHeldOff()) {
        return; // the second tap of a double tap that brought the grid up
    }
    RaycastHit hit;
    if (!CastRay(hit)) {
        return;
    }
    Cell* cell = CellOf(hit);
    selectedCell_ = cell;
    // Clearing selectedCell_ is what keeps Drag and Release from running after a press that found
    // no unit.
    if (!cell || cell->IsEmpty()) {
        selectedCell_ = nullptr;
        return;
    }
    objToMove_ = cell->CellObj();
    // While enabled, the plane gives the pointer's rays something to hit between the cells, so the
    // unit can be moved there as well.
    if (Collider* plane = onMoveObjCollider.Get()) {
        plane->SetEnabled(true);
    }
}

void MergeSystem::Drag() {
    Cell* selected = selectedCell_.Get();
    RaycastHit hit;
    // Without a hit there is no point to move to, so the unit stays where it was and only the
    // preview ends.
    if (!CastRay(hit)) {
        StopPreview(onMoveSelectedCell_.Get());
        return;
    }
    if (hit.collider->gameObject().CompareTag("Cell")) {
        Cell* target = hit.collider->gameObject().GetComponent<Cell>();
        Cell* highlighted = onMoveSelectedCell_.Get();
        if (highlighted && highlighted != target) {
            // Straight from one cell onto the next: the cell left behind loses its preview too, or it
            // would glow on after a swap or move there.
            StopPreview(highlighted);
            SetFloor(highlighted, defaultMaterial);
        } else if (target && target != selected && target->ObjLevel() == selected->ObjLevel() &&
                   selected->ObjLevel() != MaxLevel()) {
            // Only a drop that would merge is previewed: another cell, an equal level, and a level
            // below the maximum, since two top units swap. Coming straight from another cell, the
            // branch above runs first, so the preview starts a frame later, once
            // onMoveSelectedCell_ is this target.
            Cell::PreMergeEffect(target, selected, true);
        }
        onMoveSelectedCell_ = target;
        SetFloor(target, selectedMaterial);
    } else if (Cell* highlighted = onMoveSelectedCell_.Get()) {
        StopPreview(highlighted);
        SetFloor(highlighted, defaultMaterial);
        onMoveSelectedCell_ = nullptr;
    }
    if (GameObject* unit = objToMove_.Get()) {
        // Only x and z come from the hit. The height is taken from the cell the drag began on, so
        // it stays the same over cells and plane: a cell at height 0 with an offset of 0.5 holds
        // the unit at 0.5.
        unit->transform().SetPosition(
            Vec3{hit.point.x, selected->transform().position().y + onMoveObjYOffsetWithCell, hit.point.z});
    }
}

void MergeSystem::StopPreview(Cell* target) {
    Cell* selected = selectedCell_.Get();
    MergeObj* dragged = selected ? selected->CellObjMergeScript() : nullptr;
    // The dragged unit's preview answers for both, because PreMergeEffect switches the pair
    // together. With no target given, only the dragged unit's own is switched off.
    if (!dragged || !dragged->IsPreMergeEffectEnabled()) {
        return;
    }
    if (target) {
        Cell::PreMergeEffect(target, selected, false);
    } else {
        dragged->PreMergeFX(false);
    }
}

void MergeSystem::Release(bool canceled) {
    Cell* selected = selectedCell_.Get();
    // Done before the drop's ray is cast below, so the plane is out of the way when the ray looks
    // for a cell.
    if (Collider* plane = onMoveObjCollider.Get()) {
        plane->SetEnabled(false);
    }
    // The pointer may have left a previewing cell in the very frame it was lifted: whatever the drop
    // does, no preview outlives the drag (a merge removes both units anyway).
    StopPreview(onMoveSelectedCell_.Get());
    auto putBack = [&](Cell& cell) {
        if (GameObject* unit = objToMove_.Get(); unit && cell.spawnPoint) {
            unit->transform().SetPosition(cell.spawnPoint->position());
        }
    };
    // StopPreview finds the dragged unit through selectedCell_, so it has to run before this
    // resets the drag.
    auto clear = [&] {
        SetFloor(selected, defaultMaterial);
        SetFloor(onMoveSelectedCell_.Get(), defaultMaterial); // a canceled drag leaves no lit cell
        selectedCell_ = nullptr;
        onMoveSelectedCell_ = nullptr;
        objToMove_ = nullptr;
    };
    RaycastHit hit;
    // A canceled drag counts as a drop on the unit's own cell. A missed ray, or a hit on something
    // that is not a cell, gives null, and the unit is put back as well.
    Cell* drop = canceled ? selected : CastRay(hit) ? CellOf(hit) : nullptr;
    if (drop == selected) {
        putBack(*selected);
        clear();
        return; // nothing changed: the grid is not written
    }
    if (drop) {
        if (drop->IsEmpty()) {
            if (GameObject* unit = objToMove_.Get(); unit && drop->spawnPoint) {
                unit->transform().SetPosition(drop->spawnPoint->position());
            }
            // The target gains a unit (+1) before the old cell loses it (−1), so the occupied
            // count ends unchanged. The level has to be copied before the old cell's is
            // overwritten.
            drop->SetCellObj(objToMove_.Get());
            drop->SetObjLevel(selected->ObjLevel());
            selected->SetCellObj(nullptr);
            selected->SetObjLevel(-1);
        } else if (drop->ObjLevel() == selected->ObjLevel()) {
            TryToUpgrade(*drop);
        } else {
            SwapCellObjs(*selected, *drop);
        }
        WriteGrid();
        SetFloor(drop, defaultMaterial);
    } else {
        putBack(*selected);
    }
    clear();
    CommitGridToRecord();
}

void MergeSystem::TryToUpgrade(Cell& secondCell) {
    Cell& first = *selectedCell_.Get();
    // The top level has no next template, so two such units change places and neither is used up.
    if (first.ObjLevel() == MaxLevel()) {
        SwapCellObjs(first, secondCell);
        return;
    }
    World& world = gameObject().world();
    world.Destroy(first.CellObj());
    world.Destroy(secondCell.CellObj());
    // The level is raised only after the new unit is made from it. Two level-2 units give a
    // level-3 unit on the target cell and level 0 on the first, and the occupied count falls by
    // one, for the emptied cell.
    GameObject* merged = CreateUnit(secondCell.ObjLevel() + 1, secondCell);
    secondCell.SetCellObj(merged);
    secondCell.SetObjLevel(secondCell.ObjLevel() + 1);
    secondCell.DoMergeEffect();
    first.SetObjLevel(0);
    first.SetCellObj(nullptr);
}

void MergeSystem::SwapCellObjs(Cell& firstCell, Cell& secondCell) {
    // Both units are read up front because the SetCellObj calls below overwrite them.
    GameObject* a = firstCell.CellObj();
    GameObject* b = secondCell.CellObj();
    if (a && secondCell.spawnPoint) {
        a->transform().SetPosition(secondCell.spawnPoint->position());
    }
    if (b && firstCell.spawnPoint) {
        b->transform().SetPosition(firstCell.spawnPoint->position());
    }
    const int level = firstCell.ObjLevel();
    firstCell.SetObjLevel(secondCell.ObjLevel());
    secondCell.SetObjLevel(level);
    firstCell.SetCellObj(b);
    secondCell.SetCellObj(a);
    firstCell.DoSwapEffect();
    secondCell.DoSwapEffect();
}

// Raises a unit by one level in place, without a partner. The caller must make sure the level is
// below MaxLevel() and must write the saved entry afterwards.
void MergeSystem::UpgradeCell(Cell* cell) {
    if (!cell) {
        return;
    }
    gameObject().world().Destroy(cell->CellObj());
    GameObject* unit = CreateUnit(cell->ObjLevel() + 1, *cell);
    cell->SetCellObj(unit);
    cell->SetObjLevel(cell->ObjLevel() + 1);
    cell->DoMergeEffect();
}

void MergeSystem::BuyTeammate(int level) {
    const int count = static_cast<int>(cells.size());
    // The shared count picks the case: with a free cell the unit goes to the lowest empty index,
    // otherwise an existing unit is raised.
    if (Cell::busyCellsCount < count) {
        for (size_t i = 0; i < cells.size(); ++i) {
            Cell* cell = CellAt(i);
            if (!cell || !cell->IsEmpty()) {
                continue;
            }
            GameObject* unit = CreateUnit(level, *cell);
            cell->SetObjLevel(level);
            cell->SetCellObj(unit);
            (*gridObjsSave_)[i] = level;
            cell->DoMergeEffect();
            break;
        }
    } else if (!isFullImproved_) {
        Cell* weakest = nullptr;
        size_t weakestIndex = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            Cell* cell = CellAt(i);
            // The strict comparison keeps the first of equal cells: levels 3, 2, 2 choose index 1.
            // The level argument plays no part in this branch.
            if (cell && (!weakest || cell->ObjLevel() < weakest->ObjLevel())) {
                weakest = cell;
                weakestIndex = i;
            }
        }
        if (weakest && weakest->ObjLevel() < MaxLevel()) {
            UpgradeCell(weakest);
            (*gridObjsSave_)[weakestIndex] = weakest->ObjLevel();
        }
        // Counted again because this upgrade may have been the last one: with five templates,
        // eight 5s and a 4 have just become nine 5s.
        int atMax = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (CellAt(i) && CellAt(i)->ObjLevel() == MaxLevel()) {
                ++atMax;
            }
        }
        if (atMax == count) {
            isFullImproved_ = true;
        }
    }
    CommitGridToRecord();
    if (SaveSystem* save = SaveSystem::instance()) {
        save->Data().membersBought += 1;
    }
    // Raised last, so handlers find the grid and the purchase count already updated.
    teammateBought.Invoke();
}

void MergeSystem::WriteGrid() {
    for (size_t i = 0; i < cells.size() && i < gridObjsSave_->size(); ++i) {
        // The entry of a missing cell keeps its old value.
        if (Cell* cell = CellAt(i)) {
            (*gridObjsSave_)[i] = cell->ObjLevel();
        }
    }
}

void MergeSystem::CommitGridToRecord() {
    // gridObjsSave is the live record's own array; only a controller without a save component has a
    // private one, which then has nowhere to go.
    if (SaveSystem* save = SaveSystem::instance(); save && gridObjsSave_ != &save->Data().gridObjs) {
        save->Data().gridObjs = *gridObjsSave_;
    }
}

void MergeSystem::Register(TypeBuilder<MergeSystem>& type) {
    type.Field("cells", &MergeSystem::cells,
               "The nine cells in order (cell 0 to 8, 4 the centre); each collider's object is named by its "
               "number.")
        .Field("mergeGridLayer", &MergeSystem::mergeGridLayer,
               "Layers the pointer's rays consider (the grid's).")
        .Field("onMoveObjCollider", &MergeSystem::onMoveObjCollider,
               "The drag plane, on only while a unit is dragged.")
        .Field("selectedMaterial", &MergeSystem::selectedMaterial,
               "Floor material of the cell under a dragged unit.")
        .Field("defaultMaterial", &MergeSystem::defaultMaterial, "Floor material of the other cells.")
        .Field("levelObjs", &MergeSystem::levelObjs, "Unit templates: entry L − 1 is the level-L unit.")
        .Field("onMoveObjYOffsetWithCell", &MergeSystem::onMoveObjYOffsetWithCell,
               "Metres a dragged unit floats above the cells; 0.2 to 1.")
        .Field("maxRayDistance", &MergeSystem::maxRayDistance, "Metres the pointer's rays reach; 50 to 200.",
               {0})
        .Field("createdMergeSystemObjHolder", &MergeSystem::createdMergeSystemObjHolder,
               "The parent of every unit the grid makes.")
        .Operation("BuyTeammate", &MergeSystem::BuyTeammate)
        .Operation("BlockInput", &MergeSystem::BlockInput);
}

} // namespace rs
