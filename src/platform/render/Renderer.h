#pragma once

#include "platform/render/GlProgram.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderQueue.h"

#include <epoxy/gl.h>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace rs {

struct RendererSettings {
    int shadowMapSize = 2048;
    float shadowCasterMargin = 40.0f; // world units behind the view (towards the light) that still cast
};

// Draws a RenderFrame with OpenGL 3.3 core (keeping to what GLES 3.0 also has): a shadow depth pass
// for the directional light, the lit flat-shaded pass with instanced (mesh, material) groups, the
// particles, then the interface draw list. Every call needs the GL context current on this thread,
// except Shutdown (and the destructor), which only forgets the GL objects once the context is gone.
class Renderer {
public:
    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer();

    // Compiles shaders and creates the shadow map. False (with a logged error) when GL is not usable.
    bool Initialize(const RendererSettings& settings = {});
    void Shutdown();
    bool IsInitialized() const { return initialized_; }

    // A mesh marked dynamic may be rewritten every frame with UpdateMeshVertices. Invalid data logs
    // an error (naming `name`) and gives 0.
    MeshId UploadMesh(const MeshData& mesh, bool dynamic = false, const std::string& name = "");
    // Replaces the mesh entirely (new vertex or index count allowed).
    bool UpdateMesh(MeshId id, const MeshData& mesh);
    // Cheap path for moved vertices: same vertex count as uploaded; normals may be empty (kept);
    // the local bounds used for culling become `bounds`.
    bool UpdateMeshVertices(MeshId id, std::span<const Vec3> positions, std::span<const Vec3> normals,
                            const Bounds& bounds);
    void DestroyMesh(MeshId id);
    const Bounds* MeshBounds(MeshId id) const;

    // Loads the material's texture if it names one; a texture that cannot be loaded logs an error
    // and the material is drawn without it.
    MaterialId AddMaterial(const Material& material);
    bool SetMaterial(MaterialId id, const Material& material);

    // RGBA8 textures by id (rows from the top, as images are stored). SetTexture creates or replaces
    // texture `id` (id 0 is reserved for plain white); CreateTexture picks a free id.
    bool SetTexture(TextureId id, int width, int height, const uint8_t* rgba, bool smooth = true);
    TextureId CreateTexture(int width, int height, const uint8_t* rgba, bool smooth = true);
    void DestroyTexture(TextureId id);

    // Draws into the bound framebuffer (normally the window's), `width` × `height` pixels.
    void Render(const RenderFrame& frame, int width, int height);
    const RenderStats& Stats() const { return stats_; }
    const RenderQueue& Queue() const { return queue_; }

    // The current back buffer (call before swapping), rows from the top.
    Image ReadPixels(int width, int height) const;
    bool SaveScreenshot(const std::string& path, int width, int height) const;
    // Draws `frame` again into an offscreen target of exactly width × height and writes it as a PNG:
    // the whole frame, even when the window's own buffer has not caught up with a new size (full
    // screen toggled, window resized) or is covered.
    bool SaveFrameScreenshot(const std::string& path, const RenderFrame& frame, int width, int height);

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint positions = 0;
        GLuint normals = 0;
        GLuint uvs = 0;
        GLuint colors = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        size_t vertexCount = 0;
        bool dynamic = false;
        bool alive = false;
        std::string name;
    };
    struct GpuMaterial {
        Material data;
        TextureId texture = 0;
        bool alive = false;
    };

    bool Fill(GpuMesh& gpu, const MeshData& mesh);
    void ReleaseMesh(GpuMesh& gpu);
    void PointInstances(GLuint vao, uint32_t firstInstance);
    void CheckErrors(const char* pass);
    GLuint Texture(TextureId id) const;
    void ShadowPass(const Mat4& lightViewProjection);
    void ScenePass(const RenderFrame& frame, const Mat4& lightViewProjection, bool shadows);
    void ParticlePass(const RenderFrame& frame);
    void UiPass(const UiDrawList& ui, int width, int height);

    RendererSettings settings_;
    bool initialized_ = false;
    GlProgram lit_;
    GlProgram depth_;
    GlProgram particle_;
    GlProgram ui_;
    GLuint shadowFbo_ = 0;
    GLuint drawTarget_ = 0; // the framebuffer the scene is drawn into (0 = the window)
    GLuint shadowMap_ = 0;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleQuad_ = 0;
    GLuint particleBuffer_ = 0;
    size_t particleCapacity_ = 0;
    GLuint uiVao_ = 0;
    GLuint uiVertices_ = 0;
    GLuint uiIndices_ = 0;
    size_t uiVertexCapacity_ = 0;
    size_t uiIndexCapacity_ = 0;
    GLuint whiteTexture_ = 0;

    std::vector<GpuMesh> meshes_{1};        // index = MeshId; slot 0 unused
    std::vector<Bounds> meshBounds_{1};     // parallel to meshes_, for culling
    std::vector<GpuMaterial> materials_{1}; // index = MaterialId; slot 0 = default white
    std::unordered_map<TextureId, GLuint> textures_;
    TextureId nextTexture_ = 1;
    RenderQueue queue_;
    RenderStats stats_;
};

} // namespace rs
