/*
 * Tracks the unit on a grid cell and plays the cell's feedback. SetCellObj adjusts the shared
 * count of occupied cells and keeps the unit's MergeObj at hand, through which PreMergeEffect
 * switches the previews of two cells. SetCellObj leaves the level alone, so its callers set that
 * themselves, while SetIsEmpty resets both.
 */
#include "merge/Cell.h"

#include "merge/MergeObj.h"
#include "platform/animation/Animator.h"
#include "platform/core/Vibration.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshRenderer.h"

namespace rs {
namespace {

// A copy of an effect template under `pivot` (keeping the template's local placement), removed after
// the effect's configured duration.
void SpawnTimedEffect(const Ref<ParticleSystem>& effect, const Ref<Transform>& pivot) {
    ParticleSystem* source = effect.Get();
    if (!source) {
        return;
    }
    World& world = source->gameObject().world();
    GameObject* copy = world.Instantiate(source->gameObject(), pivot.Get());
    if (copy) {
        world.Destroy(copy, source->duration);
    }
}

} // namespace

void Cell::SetCellObj(GameObject* unit) {
    // Only a change between empty and occupied moves the count. Replacing one unit with another,
    // as a swap does, leaves it alone, and so does setting null on an empty cell.
    const bool had = cellObj_ != nullptr;
    if (!had && unit) {
        ++busyCellsCount;
    } else if (had && !unit) {
        --busyCellsCount;
    }
    cellObj_ = unit;
    cellObjMergeScript_ = unit ? unit->GetComponent<MergeObj>() : nullptr;
}

void Cell::SetIsEmpty(bool empty) {
    if (empty) {
        objLevel_ = 0;
        SetCellObj(nullptr);
    }
}

void Cell::PreMergeEffect(Cell* sellToUpgrade, Cell* second, bool enable) {
    if (!sellToUpgrade) {
        return;
    }
    MergeObj* target = sellToUpgrade->CellObjMergeScript();
    // A drag asks for the preview in each frame it rests on a matching cell; returning here spares
    // the second preview and the animator flag from being set again. A switch-off does not stop
    // here.
    if (enable && target && target->IsPreMergeEffectEnabled()) {
        return;
    }
    // A cell without a unit has no preview to switch; the other cell and the flag still follow.
    if (target) {
        target->PreMergeFX(enable);
    }
    if (second) {
        if (MergeObj* dragged = second->CellObjMergeScript()) {
            dragged->PreMergeFX(enable);
        }
    }
    if (Animator* animator = sellToUpgrade->animator.Get()) {
        animator->SetBool("BeforeMerge", enable);
    }
}

void Cell::DoMergeEffect() {
    SpawnTimedEffect(mergeEffect, mergeEffectPivot);
    Vibration::Pulse(kMergePulseMs, 0.5f);
    if (Animator* a = animator.Get()) {
        a->SetTrigger("HasBeenMerged");
        // Cleared together with the trigger, so the floor does not keep its preview flag after the
        // merge, even if nothing switched the preview off before.
        a->SetBool("BeforeMerge", false);
    }
}

void Cell::DoSwapEffect() {
    SpawnTimedEffect(swapEffect, swapEffectPivot);
}

void Cell::Register(TypeBuilder<Cell>& type) {
    type.Field("mergeEffect", &Cell::mergeEffect, "The merge effect template.")
        .Field("mergeEffectPivot", &Cell::mergeEffectPivot, "Where the merge effect plays.")
        .Field("swapEffect", &Cell::swapEffect, "The swap effect template.")
        .Field("swapEffectPivot", &Cell::swapEffectPivot, "Where the swap effect plays.")
        .Field("spawnPoint", &Cell::spawnPoint, "Where a unit on this cell stands.")
        .Field("meshRenderer", &Cell::meshRenderer,
               "The cell's floor, highlighted while a unit is dragged over it.")
        .Field("animator", &Cell::animator, "The floor's animator (\"BeforeMerge\", \"HasBeenMerged\").")
        .Property("objLevel", &Cell::ObjLevel, &Cell::SetObjLevel,
                  "Level of the unit on the cell (0 or −1: empty); set from the save. Leave it out.")
        .Operation("DoMergeEffect", &Cell::DoMergeEffect)
        .Operation("DoSwapEffect", &Cell::DoSwapEffect);
}

} // namespace rs
