#pragma once

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

#include <cstdint>
#include <vector>

namespace rs {

// Handles handed out by the renderer; 0 is "none".
using MeshId = uint32_t;
using MaterialId = uint32_t;
using TextureId = uint32_t;

// One object to draw. Items that share (mesh, material) are drawn together in one instanced call.
struct RenderItem {
    MeshId mesh = 0;
    MaterialId material = 0;
    Mat4 model{1.0f};
    Vec4 tint{1.0f}; // multiplies the material's colour
    bool castShadows = true;
};

// A camera-facing square of `size` world units centred on `position`, drawn alpha blended.
struct ParticleInstance {
    Vec3 position{0.0f};
    float size = 0.1f;
    Vec4 color{1.0f};
};

struct CameraData {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0.0f};
};

struct DirectionalLightData {
    Vec3 direction{-0.6f, -1.0f, 0.45f}; // the way the light travels, need not be unit length
    Vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 0.8f;
    bool shadows = true;
};

// Everything the renderer draws in one frame: 3D items and particles lit by one directional light,
// then the interface on top in screen space. `ui` may be null; it must outlive the Render call.
struct RenderFrame {
    CameraData camera;
    DirectionalLightData light;
    Vec4 clearColor{0.62f, 0.80f, 0.95f, 1.0f};
    Vec3 skyAmbient{0.42f, 0.46f, 0.52f};
    Vec3 groundAmbient{0.30f, 0.27f, 0.25f};
    Vec3 rimColor{0.45f, 0.45f, 0.50f};
    float shadowDistance = 60.0f; // shadows are drawn up to this far along the view
    std::vector<RenderItem> items;
    std::vector<ParticleInstance> particles;
    const UiDrawList* ui = nullptr;
};

// Counted per frame. A draw call is one glDraw* call: one per (mesh, material) group in the lit pass,
// one per mesh in the shadow pass, one for all particles, one per interface command.
struct RenderStats {
    uint32_t drawCalls = 0;
    uint32_t shadowDrawCalls = 0;
    uint32_t sceneDrawCalls = 0;
    uint32_t particleDrawCalls = 0;
    uint32_t uiDrawCalls = 0;
    uint32_t visibleItems = 0;
    uint32_t culledItems = 0;
    uint32_t shadowCasters = 0;
    uint32_t glErrors = 0; // counted in development builds only
};

} // namespace rs
