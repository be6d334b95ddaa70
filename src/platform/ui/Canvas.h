#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

template <> struct EnumNames<CanvasRenderMode> {
    static constexpr std::pair<CanvasRenderMode, const char*> values[] = {
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"}, {CanvasRenderMode::WorldSpace, "WorldSpace"}};
};

// The root of a drawn interface tree. A screen canvas covers the screen (its size follows the
// CanvasScaler on the same object, or 1 canvas unit per pixel without one). A world canvas is placed
// by its object's transform: one canvas unit is one local unit of the object (scale it down, 0.01 is
// usual), its own RectTransform gives its size. World canvases are drawn first (farthest first), then
// screen canvases by sortingOrder and hierarchy order. A canvas under another canvas is a plain
// element of it.
class Canvas : public Component {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;

    bool IsRootCanvas() const;
    static void Register(TypeBuilder<Canvas>& type);
};

} // namespace rs
