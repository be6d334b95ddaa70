#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerRouter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {

class Canvas;
class GameObject;
class Selectable;
class UiDrawWriter;

// The interface of the running engine.
//
// Frame (after Update): routes the primary pointer (first touch = mouse button 0). A press that
// starts on an interactable Button or Slider (the topmost graphic under the pointer with
// raycastTarget, or its nearest control above it in the hierarchy) is taken by that control until
// release: pressed look, slider drag, click on release over the control. The pointer is never
// consumed: the game's own steering reads the same touch.
//
// LateFrame (after LateUpdate): rebuilds DrawList() from the active root canvases (world canvases
// farthest first, then screen canvases by sortingOrder and hierarchy order), each element's Image
// then Text, children after parents in hierarchy order, colours multiplied by the canvas groups'
// alpha. Text uses the textures Font::kRegularTextureId and Font::kBoldTextureId: the renderer
// uploads RegularFont()/BoldFont() atlases under those ids once.
//
// World canvases need the camera: whoever owns the main camera calls SetCameraProvider once.
//
// A world canvas (a health bar over a fighter) keeps what it drew: Build lays it out and draws it
// again only when something it shows differs from the last time — its place on the screen (the
// projected canvas: a camera or fighter that moved counts when it moved the bar on the screen), the
// screen, or any element under it (active state, rectangle,
// transform, image look and fill, text and its settings, canvas group alpha). The comparison is of
// the state itself, so no way of changing an element can leave a bar stale. A canvas that moved on
// the screen is drawn afresh after comparing its place alone; its elements are recorded once it
// stands still and its drawing is copied from its third still frame. Canvases with a control on them
// (whose look follows the pointer) are always drawn afresh.
class UiSystem : public EngineSystem {
public:
    static constexpr int kOrder = 60;
    using CameraProvider = std::function<std::optional<UiCameraView>()>;

    explicit UiSystem(const std::string& regularFontPath = Font::DefaultRegularPath(),
                      const std::string& boldFontPath = Font::DefaultBoldPath());

    int Order() const override { return kOrder; }
    void Frame() override;
    void LateFrame() override;
    void OnSceneUnloading() override;

    const UiDrawList& DrawList() const { return drawList_; }
    const Font& RegularFont() const { return regular_; }
    const Font& BoldFont() const { return bold_; }
    const TextLayout& Text() const { return textLayout_; }

    void SetCameraProvider(CameraProvider provider) { cameraProvider_ = std::move(provider); }
    // (image colour, colour drawn instead): an image whose colour matches a first colour to within
    // half a step of 255 is drawn in the second (its own alpha kept). Empty: every image as it is.
    void SetColourSwaps(std::vector<std::pair<Vec4, Vec4>> swaps) { colourSwaps_ = std::move(swaps); }
    const std::vector<std::pair<Vec4, Vec4>>& ColourSwaps() const { return colourSwaps_; }
    std::optional<UiCameraView> Camera() const;

    // Draws the current interface into `out` (appending).
    void Build(UiDrawList& out) const;
    // The interactable control a press at this screen point would take, or nullptr.
    Selectable* ControlAt(const Vec2& screenPoint) const;
    // Where to press the control (or element) at this object path: the centre of its rectangle in
    // screen pixels; empty when there is no such active element. Used by scripted input.
    std::optional<Vec2> PressPoint(const std::string& objectPath) const;
    // World canvases left out of the last walk because they were off the screen.
    size_t CulledCanvases() const { return culledCanvases_; }
    // World canvases laid out and drawn afresh by the last Build (the others were copied from what
    // they drew before).
    size_t LaidOutWorldCanvases() const { return laidOutWorldCanvases_; }
    // Whether a world canvas laid out as `root` can show anything on a screen of `screenSize` pixels:
    // in front of the camera, and its rectangle (grown on every side by its larger side) overlapping
    // the screen.
    static bool OnScreen(const UiElementLayout& root, const Vec2& screenSize);

private:
    struct Visit {
        GameObject* object = nullptr;
        UiElementLayout layout;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct RootCanvas {
        Canvas* canvas;
        UiElementLayout layout;
        float depth;
        size_t order; // among the root canvases found, in creation order
    };
    // What a world canvas drew the last time, and the state it drew it from.
    struct CanvasDrawCache {
        std::vector<std::byte> state;
        std::vector<UiVertex> vertices;
        std::vector<uint32_t> indices;   // relative to the canvas's first vertex
        std::vector<UiDrawCommand> runs; // texture, clip and index count of each run, in order
        bool complete = false;           // `state` holds the elements too, not only the canvas's place
        bool recorded = false;           // the drawing above is of `state`
        uint64_t usedInBuild = 0;
    };
    void CollectRoots() const;
    void Walk(const std::function<void(const Visit&)>& visitor) const;
    void Draw(UiDrawWriter& writer, const Visit& visit) const;
    // The first part of a world canvas's state, into `out`: where it is on the screen, the screen,
    // and the draw run before it.
    void PlaceState(const RootCanvas& root, const UiDrawList& list, std::vector<std::byte>& out) const;
    void WalkObject(GameObject& object, const UiElementLayout& layout, Visit context,
                    const std::function<void(const Visit&)>& visitor) const;

    Font regular_;
    Font bold_;
    TextLayout textLayout_;
    UiDrawList drawList_;
    UiPointerRouter router_;
    Ref<Selectable> captured_;
    CameraProvider cameraProvider_;
    std::vector<std::pair<Vec4, Vec4>> colourSwaps_;
    mutable std::vector<Canvas*> canvasScratch_;
    mutable std::vector<RootCanvas> rootsScratch_;
    mutable size_t culledCanvases_ = 0;
    mutable size_t laidOutWorldCanvases_ = 0;
    mutable std::unordered_map<int32_t, CanvasDrawCache> canvasCaches_;
    mutable std::vector<std::byte> stateScratch_;
    mutable std::vector<std::pair<Vec4, Vec4>> cachedSwaps_;
    mutable uint64_t buildCount_ = 0;
};

} // namespace rs
