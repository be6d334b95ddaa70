#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerRouter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rs {

class Canvas;
class GameObject;
class Selectable;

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
    void Walk(const std::function<void(const Visit&)>& visitor) const;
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
};

} // namespace rs
