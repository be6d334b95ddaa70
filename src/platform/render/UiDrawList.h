#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace rs {

// One vertex of the interface: screen pixels from the lower-left corner, texture coordinates into
// the command's texture, and a straight (not premultiplied) RGBA colour.
struct UiVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};

// A run of triangles drawn with one texture. textureId 0 means plain colour (a white texel);
// other ids are handed out by whoever owns the texture (the font atlas, a loaded image).
struct UiDrawCommand {
    uint32_t textureId = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Scissor rectangle in screen pixels (x, y from the lower-left, width, height); width <= 0 = none.
    Vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};
};

// What the interface draws in one frame, in painter's order. Built on the CPU (also headless), drawn
// by the renderer.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

} // namespace rs
