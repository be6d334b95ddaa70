#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace rs {

class Camera;
class MeshRenderer;

// Draws the world once a frame (the engine's Render hook, never called headless): the main camera,
// the first light, every enabled MeshRenderer, the particles of the registered sources, then the
// interface draw list. GL work starts only after StartRendering, which the window loop calls with
// the window's GL context current, and stops with StopRendering before the context goes away.
//
// Window loop, in short:
//   window.Open(); auto* render = engine.GetSystem<RenderSystem>(); render->StartRendering();
//   each frame: Screen::SetSize(drawable size); engine.Frame(dt); window.SwapBuffers();
class RenderSystem : public EngineSystem {
public:
    using ParticleSource = std::function<void(std::vector<ParticleInstance>& out)>;
    using UiSource = std::function<const UiDrawList*()>;

    RenderSystem() = default;
    ~RenderSystem() override;
    int Order() const override { return 100; }

    bool StartRendering(const RendererSettings& settings = {});
    void StopRendering();
    bool IsRendering() const { return renderer_ != nullptr; }
    // Null until StartRendering; for uploading textures (the font atlas) and reading stats.
    Renderer* renderer() const { return renderer_.get(); }

    // A source appends this frame's particles; returns a handle for RemoveParticleSource.
    int AddParticleSource(ParticleSource source);
    void RemoveParticleSource(int handle);
    // The interface's list for the frame (null = no interface).
    void SetUiSource(UiSource source) { ui_ = std::move(source); }

    // Writes a PNG of the next drawn frame (before it is shown). False if nothing was drawn.
    void RequestScreenshot(const std::string& path) { screenshot_ = path; }
    // `drawOnTop` draws over the picture before it is read (the developer overlay).
    bool TakeScreenshotNow(const std::string& path, const std::function<void()>& drawOnTop = {}) const;

    // Fills `frame` from the scene: camera, light and the renderers' items with GPU handles
    // (uploading meshes and materials first seen). Needs StartRendering.
    void BuildFrame(RenderFrame& frame, int width, int height);
    const RenderStats& Stats() const;

    // Colours drawn as others (a palette for colour-blind players): an item whose tint is `from` in
    // red, green and blue (to within half a step of 8 bits) is drawn with `to`, keeping its alpha.
    // Empty: every tint as it is.
    void SetTintSwaps(std::vector<std::pair<Vec4, Vec4>> swaps) { tintSwaps_ = std::move(swaps); }
    const std::vector<std::pair<Vec4, Vec4>>& TintSwaps() const { return tintSwaps_; }
    Vec4 SwappedTint(const Vec4& tint) const;

    void Render() override;
    void OnComponentDestroyed(Component& component) override;

private:
    std::vector<std::pair<Vec4, Vec4>> tintSwaps_;
    MeshId MeshFor(const MeshRenderer& renderer);
    // The material a renderer's item is drawn with, and the colour that goes into its tint:
    // materials that differ only in colour share one look (their surface with a white colour), so
    // the fighters of every colour and the props of a theme batch into one draw per mesh.
    struct DrawnMaterial {
        MaterialId look = 0;
        Vec4 color{1.0f};
    };
    DrawnMaterial MaterialFor(const std::shared_ptr<const Material>& material);
    MaterialId LookFor(const Material& material);

    struct SharedMesh {
        std::weak_ptr<const MeshData> data;
        MeshId id = 0;
    };
    struct PrivateMesh {
        MeshId id = 0;
        uint64_t version = 0;
        size_t vertexCount = 0;
        size_t indexCount = 0;
    };
    struct SharedMaterial {
        std::weak_ptr<const Material> data;
        DrawnMaterial drawn;
    };
    // Everything of a material but its colour.
    using Look = std::tuple<float, float, float, std::string, float, float>;

    std::unique_ptr<Renderer> renderer_;
    uint64_t session_ = 0; // this drawing session's number (see MeshRenderer::DrawState)
    std::unordered_map<const MeshData*, SharedMesh> sharedMeshes_;
    std::unordered_map<const MeshRenderer*, PrivateMesh> privateMeshes_;
    std::unordered_map<const Material*, SharedMaterial> materials_;
    std::map<Look, MaterialId> looks_;
    std::vector<std::pair<int, ParticleSource>> particleSources_;
    int nextParticleSource_ = 1;
    UiSource ui_;
    std::string screenshot_;
    RenderFrame frame_;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
};

} // namespace rs
