#pragma once

// The merge grid scene (scene 0 of the game's build list) on a headless engine, started from a given
// save record, with helpers that drive the pointer through the main camera as a player would.

#include "TestEngine.h"
#include "game/GameplayModules.h"
#include "merge/AddMemberButton.h"
#include "merge/Cell.h"
#include "merge/MergeModule.h"
#include "merge/MergeObj.h"
#include "merge/MergeSystem.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/CashManager.h"
#include "progress/ProgressModule.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <array>
#include <fstream>
#include <optional>
#include <string>

namespace rs::test {

using Grid = std::array<std::int32_t, SaveData::kGridCells>;

class MergeScene {
public:
    MergeScene() {
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterUiTypes();
        RegisterAudioTypes(); // the grid's music
        RegisterAnimationTypes();
        RegisterAudioTypes();
        RegisterParticleTypes();
        RegisterProgressTypes();
        RegisterMergeTypes();
        RegisterGameplayTypes(); // scene 0's play button reaches the level flow
        InstallPhysics(t.engine());
        InstallAnimation(t.engine());
        InstallAudio(t.engine());
        InstallParticles(t.engine());
        InstallUi(t.engine());
    }

    // Loads scene 0 over `save` (no file: a new game) and runs its first frame.
    bool Start(const std::optional<SaveData>& save = std::nullopt) {
        if (save) {
            const auto bytes = SaveCodec::Encode(*save);
            std::ofstream(SavePath(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        if (!t.engine().LoadSceneNow(0)) {
            return false;
        }
        t.Frame();
        return MergeSystem::instance() != nullptr;
    }
    static SaveData Save(const Grid& grid, int cash = 400, int membersBought = 0) {
        SaveData data;
        data.cash = cash;
        data.membersBought = membersBought;
        data.gridObjs = grid;
        return data;
    }
    std::string SavePath() const { return SaveSystem::SavePathFor(t.dataDir(), "zantoquell.qwe", false); }

    MergeSystem& merge() { return *MergeSystem::instance(); }
    Cell& cell(int i) { return *merge().cells[static_cast<size_t>(i)].Get(); }
    SaveData& record() { return SaveSystem::instance()->Data(); }
    AddMemberButton* button() {
        return FindAnywhere(t.world(), "Canvas/BuyButton")->GetComponent<AddMemberButton>();
    }

    // Where the top of cell i's collider is on the screen.
    Vec2 CellPoint(int i) { return ScreenOf(cell(i).transform().position() + Vec3{0.0f, 0.2f, 0.0f}); }
    // On the drag plane beyond the far row of cells: no cell under it.
    Vec2 PlanePoint() { return ScreenOf(Vec3{0.0f, 0.0f, 4.2f}); }
    // The sky at the top of the screen: the drag plane is under it but no cell, and nothing at all
    // once the plane is switched off at the release.
    static Vec2 OutsidePoint() { return Vec2{360.0f, 1250.0f}; }
    Vec2 ScreenOf(const Vec3& world) {
        const Vec3 p = Camera::main()->WorldToScreenPoint(world);
        return Vec2{p.x, p.y};
    }

    // Press at `from`, one frame; then move through each point of `path` with one frame each;
    // release at the last point (or `from`) and run the release frame.
    void Drag(Vec2 from, std::initializer_list<Vec2> path) {
        t.TouchDown(from);
        t.Frame();
        Vec2 last = from;
        for (const Vec2& p : path) {
            t.TouchMove(p);
            t.Frame();
            last = p;
        }
        t.TouchUp(last);
        t.Frame();
    }
    void DragCell(int from, int to) { Drag(CellPoint(from), {CellPoint(to)}); }

    // Unit objects under the holder (removals of the last frame carried out).
    int UnitCount() { return t.Find("Units")->transform().childCount(); }
    // Effect copies currently under a cell's pivot.
    static int EffectsUnder(const Ref<Transform>& pivot) { return pivot ? pivot->childCount() : 0; }

    TestEngine t;
};

} // namespace rs::test
