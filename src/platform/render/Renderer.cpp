/*
 * Turns a RenderFrame into OpenGL draws in a fixed order: shadow depth map, lit scene, particles,
 * interface. Meshes, textures and materials are uploaded first and then named by small handles,
 * where 0 means failure or the default; Initialize must succeed, with a context current, before
 * meshes and textures are accepted. Each frame the queue culls and batches the items, all instance
 * data goes into one shared buffer, and each batch draws its own range of that buffer. The passes
 * share GL state, so each one depends on what the one before it left set.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>

namespace rs {
namespace {

// Vertex attributes: 0 position, 1 normal, 2 uv, 8 colour; per instance 3..6 model columns, 7 tint.
constexpr GLuint kInstanceModel = 3;
constexpr GLuint kInstanceTint = 7;
constexpr GLuint kVertexColor = 8;
// ScenePass hands these numbers to the samplers. The two samplers have different types, and GL
// does not let such samplers share a texture unit in one draw.
constexpr GLint kAlbedoUnit = 0;
constexpr GLint kShadowUnit = 1;

// The model matrix arrives as four columns because one attribute holds at most four floats.
// Normals use the inverse transpose so that uneven scaling keeps them perpendicular: under scale
// (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the stretched edge
// (2, -1, 0). The matrix must therefore be invertible.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vTint;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vTint = aTint * aColor;
    // Looking the shadow map up a little off the surface keeps acne away without detaching shadows.
    vShadow = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// Shadow dims only the direct light, so shaded areas keep the sky and ground ambient. Points
// outside the shadow map count as lit. The depth bias is given in world units, from 0.015 when
// facing the light to 0.06 at grazing angles, and nine lookups are averaged to soften the edge.
// With uWorldTiling at 4, a point at world x = 10 reads u = 2.5, whatever the mesh's own uv says.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vTint;
in vec4 vShadow;
uniform sampler2D uAlbedo;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform float uRim;
uniform float uWorldTiling;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uRimColor;
uniform vec3 uCameraPosition;
uniform float uShadowsOn;
uniform vec2 uShadowTexel;
uniform float uShadowDepthPerUnit;
out vec4 fragColor;

float ShadowFactor(float facing) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) {
        return 1.0;
    }
    p.z -= mix(0.06, 0.015, facing) * uShadowDepthPerUnit;
    float sum = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
        }
    }
    return sum / 9.0;
}

void main() {
    vec3 n = normalize(vNormal);
    vec2 uv = uWorldTiling > 0.0 ? vWorld.xz / uWorldTiling : vUv;
    vec4 albedo = uColor * vTint * texture(uAlbedo, uv);
    float facing = max(dot(n, -uLightDirection), 0.0);
    float lit = facing;
    if (uShadowsOn > 0.5 && facing > 0.0) {
        lit *= ShadowFactor(facing);
    }
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uRim;
    vec3 color = albedo.rgb * (ambient + uLightColor * lit) + uRimColor * rim * (0.35 + 0.65 * lit) + uEmissive;
    fragColor = vec4(min(color, vec3(1.0)), albedo.a);
}
)";

// The instance columns sit at the same locations as in the lit shader, so the same vertex arrays
// serve both passes; normals, uvs and tints are simply not read here.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, so this output goes nowhere; the depth that GL
// writes by itself is the whole result.
constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Spreads the quad along the camera's axes so that each particle faces the viewer. Corners run
// from -0.5 to 0.5, which makes the size the full side length: size 2 reaches one unit to each
// side of the centre.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPositionSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec3 world = aPositionSize.xyz + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * aPositionSize.w;
    vCorner = aCorner;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Makes a round, soft spot out of the square: full alpha up to radius 0.35, half at 0.425, nothing
// from 0.5 on, where the fragment is dropped.
constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.35, 0.5, length(vCorner));
    if (edge <= 0.0) {
        discard;
    }
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// Positions are in pixels with y = 0 at the bottom, as no flip is made here. On a screen 1280
// wide, x = 320 becomes 320 / 1280 * 2 - 1 = -0.5.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// With a buffer bound, GL takes the pointer arguments of attribute and index calls as byte offsets
// into that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

template <typename T> GLsizeiptr Bytes(size_t count) {
    return static_cast<GLsizeiptr>(count * sizeof(T));
}

// Grows a buffer to hold at least `bytes`, orphaning the old storage each frame for streaming.
void Stream(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    // At least doubling keeps a slowly growing frame from changing the size every time: with a
    // capacity of 1000, a need of 1200 gives 2000, while a need of 5000 gives 5000. The capacity
    // does not shrink here.
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
    }
    // Asking for new storage without data lets the driver keep the old block for draws still in
    // flight, so the write below need not wait for them.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

} // namespace

// The context should still be current at this point; otherwise Shutdown can only forget the GL
// names.
Renderer::~Renderer() {
    Shutdown();
}

// Can be called again: Shutdown first drops everything from an earlier run, so handles given out
// before no longer count. On failure the renderer ends up shut down and Render draws nothing.
bool Renderer::Initialize(const RendererSettings& settings) {
    Shutdown();
    settings_ = settings;
    // The size is later used as a divisor for the texel size and as the viewport of the shadow
    // pass, so it has to be positive and within reason.
    settings_.shadowMapSize = std::clamp(settings_.shadowMapSize, 64, 8192);
    // The chain stops at the first program that fails to build, and Shutdown then clears all four,
    // whether they were reached or not.
    if (!lit_.Build("lit", kLitVertex, kLitFragment) ||
        !depth_.Build("shadow depth", kDepthVertex, kDepthFragment) ||
        !particle_.Build("particles", kParticleVertex, kParticleFragment) ||
        !ui_.Build("ui", kUiVertex, kUiFragment)) {
        Log::Error("Renderer: shaders did not build; nothing will be drawn");
        Shutdown();
        return false;
    }

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings_.shadowMapSize, settings_.shadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode is what sampler2DShadow needs: a lookup returns how far the given depth is
    // less than or equal to the stored one, 1 for lit and 0 for shadowed, and linear filtering may
    // blend neighbouring results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    const GLenum none = GL_NONE;
    // There is only a depth attachment, so drawing and reading colour are switched off for this
    // framebuffer; some GL versions call it incomplete otherwise.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the shadow map framebuffer is incomplete; nothing will be drawn");
        Shutdown();
        return false;
    }

    glGenBuffers(1, &instanceBuffer_);

    // Corners in the order a triangle fan needs, so four vertices cover the square without an
    // index buffer.
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), Offset(0));
    glGenBuffers(1, &particleBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glEnableVertexAttribArray(1);
    // Position and size are read as four floats from the very start of ParticleInstance, so they
    // must stay its first members, next to each other. The divisor of 1 below advances this
    // attribute once per particle instead of once per corner.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(0));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          Offset(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVertices_);
    glGenBuffers(1, &uiIndices_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertices_);
    // The index buffer binding is stored in the bound vertex array, unlike the GL_ARRAY_BUFFER
    // binding, so this has to happen while uiVao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndices_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), Offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // One white pixel stands in wherever there is no texture: multiplying by it leaves the colour
    // unchanged, so the shaders need no untextured variant. The filter must be set, because GL's
    // default expects mip levels and the texture would count as incomplete without them.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Slot 0 becomes a live default material, which ScenePass uses for ids it does not know.
    // AddMaterial therefore starts at 1.
    materials_.assign(1, GpuMaterial{Material{}, 0, true});
    initialized_ = true;
    CheckErrors("initialize");
    return true;
}

// Brings every member back to the state before Initialize, and can be called when nothing was
// started. Handles held by callers are meaningless afterwards and may be given out again for other
// objects.
void Renderer::Shutdown() {
    // Without a current context the GL objects are already gone with it: only forget the names.
    const bool context = SDL_GL_GetCurrentContext() != nullptr;
    if (context) {
        for (GpuMesh& mesh : meshes_) {
            ReleaseMesh(mesh);
        }
        for (auto& [id, texture] : textures_) {
            glDeleteTextures(1, &texture);
        }
        if (initialized_) {
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowMap_);
            glDeleteBuffers(1, &instanceBuffer_);
            glDeleteVertexArrays(1, &particleVao_);
            glDeleteBuffers(1, &particleQuad_);
            glDeleteBuffers(1, &particleBuffer_);
            glDeleteVertexArrays(1, &uiVao_);
            glDeleteBuffers(1, &uiVertices_);
            glDeleteBuffers(1, &uiIndices_);
            glDeleteTextures(1, &whiteTexture_);
        }
        lit_.Destroy();
        depth_.Destroy();
        particle_.Destroy();
        ui_.Destroy();
    } else {
        lit_.Forget();
        depth_.Forget();
        particle_.Forget();
        ui_.Forget();
    }
    // Slot 0 stays in each list as a reserved entry, so real ids begin at 1. meshes_ and
    // meshBounds_ must keep the same length, since one id indexes both.
    meshes_.assign(1, GpuMesh{});
    meshBounds_.assign(1, Bounds{});
    materials_.assign(1, GpuMaterial{});
    textures_.clear();
    nextTexture_ = 1;
    shadowFbo_ = shadowMap_ = instanceBuffer_ = particleVao_ = particleQuad_ = particleBuffer_ = 0;
    uiVao_ = uiVertices_ = uiIndices_ = whiteTexture_ = 0;
    instanceCapacity_ = particleCapacity_ = uiVertexCapacity_ = uiIndexCapacity_ = 0;
    initialized_ = false;
}

void Renderer::CheckErrors([[maybe_unused]] const char* pass) {
#ifndef NDEBUG
    // GL may hold several error flags and returns one per call, so they are read until none is
    // left. A flag stays set until someone reads it, so an error from GL calls made elsewhere is
    // reported under the next pass checked here.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof(code), "0x%04X", error);
        Log::Error(std::string("Renderer: GL error ") + code + " in pass '" + pass + "'");
        ++stats_.glErrors;
    }
#endif
}

// ---- meshes ----

bool Renderer::Fill(GpuMesh& gpu, const MeshData& mesh) {
    // Only positions and normals use this hint, because they are the two buffers
    // UpdateMeshVertices rewrites; uvs, colours and indices are always marked static.
    const GLenum usage = gpu.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    const size_t n = mesh.positions.size();
    const std::vector<Vec3> flatUp(mesh.normals.empty() ? n : 0, math::kUp);
    const std::vector<Vec2> zeroUv(mesh.uvs.empty() ? n : 0, Vec2{0.0f});
    // The attribute setup below is recorded in this vertex array, so a draw later needs only the
    // array bound. Running it again for an update records the same layout once more.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.positions);
    glBufferData(GL_ARRAY_BUFFER, Bytes<Vec3>(n), mesh.positions.data(), usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), Offset(0));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.normals);
    glBufferData(GL_ARRAY_BUFFER, Bytes<Vec3>(n), mesh.normals.empty() ? flatUp.data() : mesh.normals.data(),
                 usage);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), Offset(0));
    glBindBuffer(GL_ARRAY_BUFFER, gpu.uvs);
    glBufferData(GL_ARRAY_BUFFER, Bytes<Vec2>(n), mesh.uvs.empty() ? zeroUv.data() : mesh.uvs.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), Offset(0));
    // White leaves the tint as it is, since the vertex shader multiplies the two.
    const std::vector<Vec4> white(mesh.colors.empty() ? n : 0, Vec4{1.0f});
    glBindBuffer(GL_ARRAY_BUFFER, gpu.colors);
    glBufferData(GL_ARRAY_BUFFER, Bytes<Vec4>(n), mesh.colors.empty() ? white.data() : mesh.colors.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kVertexColor);
    glVertexAttribPointer(kVertexColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), Offset(0));
    // Goes into the vertex array bound above, so the draw calls find their indices without binding
    // this buffer again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, Bytes<uint32_t>(mesh.indices.size()), mesh.indices.data(),
                 GL_STATIC_DRAW);
    // The per-instance attributes read the shared instance buffer; PointInstances moves their offset.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // The model matrix takes locations 3 to 6, one per column. A divisor of 1 moves each of them
    // on once per instance. No offset is set here, so PointInstances must run before the first
    // draw.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceModel + i);
        glVertexAttribDivisor(kInstanceModel + i, 1);
    }
    glEnableVertexAttribArray(kInstanceTint);
    glVertexAttribDivisor(kInstanceTint, 1);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // UpdateMeshVertices compares against this count before it overwrites the buffers in place.
    gpu.vertexCount = n;
    return true;
}

// Selects a batch's range in the shared buffer by moving the attribute offsets, so the draw call
// itself can start at instance 0. A batch whose first instance is 3 starts three InstanceData
// sizes in, and each matrix column lies 16 bytes after the last. The vertex array stays bound,
// which the callers' draw relies on.
void Renderer::PointInstances(GLuint vao, uint32_t firstInstance) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = static_cast<size_t>(firstInstance) * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(kInstanceModel + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              Offset(base + offsetof(InstanceData, model) + i * sizeof(Vec4)));
    }
    glVertexAttribPointer(kInstanceTint, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          Offset(base + offsetof(InstanceData, tint)));
}

// Returns 0 when the renderer is not initialized or the mesh is not valid; nothing is allocated in
// either case.
MeshId Renderer::UploadMesh(const MeshData& mesh, bool dynamic, const std::string& name) {
    std::string error;
    if (!initialized_) {
        Log::Error("Renderer: mesh '" + name + "' uploaded before Initialize");
        return 0;
    }
    if (!mesh.IsValid(&error)) {
        Log::Error("Renderer: mesh '" + name + "' is not valid: " + error);
        return 0;
    }
    // Takes the first free slot after the reserved one, so a destroyed mesh's id is given out
    // again: with 1, 2 and 3 uploaded and 2 destroyed, the next upload gets 2. An old id must not
    // be kept after DestroyMesh.
    auto slot = std::find_if(meshes_.begin() + 1, meshes_.end(), [](const GpuMesh& m) { return !m.alive; });
    if (slot == meshes_.end()) {
        meshes_.emplace_back();
        // Grows together with meshes_, because the queue looks up bounds by mesh id.
        meshBounds_.emplace_back();
        slot = meshes_.end() - 1;
    }
    const auto id = static_cast<MeshId>(slot - meshes_.begin());
    GpuMesh& gpu = *slot;
    gpu = GpuMesh{};
    gpu.dynamic = dynamic;
    gpu.alive = true;
    gpu.name = name;
    glGenVertexArrays(1, &gpu.vao);
    GLuint buffers[5];
    glGenBuffers(5, buffers);
    gpu.positions = buffers[0];
    gpu.normals = buffers[1];
    gpu.uvs = buffers[2];
    gpu.indices = buffers[3];
    gpu.colors = buffers[4];
    Fill(gpu, mesh);
    meshBounds_[id] = mesh.bounds;
    CheckErrors("mesh upload");
    return id;
}

bool Renderer::UpdateMesh(MeshId id, const MeshData& mesh) {
    std::string error;
    if (id == 0 || id >= meshes_.size() || !meshes_[id].alive) {
        Log::Error("Renderer: UpdateMesh of unknown mesh " + std::to_string(id));
        return false;
    }
    // A refused update leaves the mesh as it was, both on the GPU and in its bounds.
    if (!mesh.IsValid(&error)) {
        Log::Error("Renderer: mesh '" + meshes_[id].name + "' update is not valid: " + error);
        return false;
    }
    // Fill allocates the buffers' storage again, so the new data may have other vertex and index
    // counts. The id, the name and the usage hint stay.
    Fill(meshes_[id], mesh);
    meshBounds_[id] = mesh.bounds;
    CheckErrors("mesh update");
    return true;
}

bool Renderer::UpdateMeshVertices(MeshId id, std::span<const Vec3> positions, std::span<const Vec3> normals,
                                  const Bounds& bounds) {
    if (id == 0 || id >= meshes_.size() || !meshes_[id].alive) {
        Log::Error("Renderer: UpdateMeshVertices of unknown mesh " + std::to_string(id));
        return false;
    }
    GpuMesh& gpu = meshes_[id];
    // The count must match exactly, because the buffers are overwritten in place and the indices,
    // uvs and colours already there still refer to the same vertices.
    if (positions.size() != gpu.vertexCount || (!normals.empty() && normals.size() != gpu.vertexCount)) {
        Log::Error("Renderer: mesh '" + gpu.name + "' vertex update has " + std::to_string(positions.size()) +
                   " positions for " + std::to_string(gpu.vertexCount) + " vertices");
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu.positions);
    glBufferSubData(GL_ARRAY_BUFFER, 0, Bytes<Vec3>(positions.size()), positions.data());
    // Without new normals the old ones stay in use, so lighting keeps the former shape.
    if (!normals.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gpu.normals);
        glBufferSubData(GL_ARRAY_BUFFER, 0, Bytes<Vec3>(normals.size()), normals.data());
    }
    // Taken from the caller as given, not computed from the positions. Bounds that are too small
    // would let the queue cull a mesh that is still in view.
    meshBounds_[id] = bounds;
    return true;
}

void Renderer::ReleaseMesh(GpuMesh& gpu) {
    if (!gpu.alive) {
        return;
    }
    const GLuint buffers[5] = {gpu.positions, gpu.normals, gpu.uvs, gpu.indices, gpu.colors};
    glDeleteBuffers(5, buffers);
    glDeleteVertexArrays(1, &gpu.vao);
    // Clearing the entry also resets alive, which frees the slot for UploadMesh and makes a second
    // release do nothing.
    gpu = GpuMesh{};
}

void Renderer::DestroyMesh(MeshId id) {
    // The slot stays in the list so that the ids of other meshes do not move. Zero and ids out of
    // range are ignored without a message.
    if (id != 0 && id < meshes_.size()) {
        ReleaseMesh(meshes_[id]);
        meshBounds_[id] = Bounds{};
    }
}

const Bounds* Renderer::MeshBounds(MeshId id) const {
    // The pointer leads into a vector, so it is good only until an upload makes that vector grow,
    // or until Shutdown.
    return id != 0 && id < meshes_.size() && meshes_[id].alive ? &meshBounds_[id] : nullptr;
}

// ---- materials and textures ----

MaterialId Renderer::AddMaterial(const Material& material) {
    // The slot has to exist before SetMaterial runs, which refuses ids past the end. The id is
    // returned even if the texture could not be loaded.
    materials_.push_back(GpuMaterial{});
    const auto id = static_cast<MaterialId>(materials_.size() - 1);
    SetMaterial(id, material);
    return id;
}

bool Renderer::SetMaterial(MaterialId id, const Material& material) {
    if (id == 0 || id >= materials_.size()) {
        Log::Error("Renderer: SetMaterial of unknown material " + std::to_string(id));
        return false;
    }
    GpuMaterial& slot = materials_[id];
    // The old texture is released before the slot is overwritten, as its handle is kept nowhere
    // else.
    if (slot.texture != 0) {
        DestroyTexture(slot.texture);
    }
    slot = GpuMaterial{material, 0, true};
    // Before Initialize the texture is not loaded, and the material keeps texture 0, which is
    // drawn as plain white times its colour.
    if (!material.texturePath.empty() && initialized_) {
        if (std::optional<Image> image = Image::Load(material.texturePath)) {
            slot.texture = CreateTexture(image->width, image->height, image->pixels.data());
            // Material textures repeat (grounds tile them many times) and are mip-mapped, so that a
            // pattern far off blends into its average colour instead of shimmering.
            glBindTexture(GL_TEXTURE_2D, textures_[slot.texture]);
            // These come after CreateTexture because SetTexture has just chosen clamping and a
            // filter without mip levels, which would otherwise win.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glGenerateMipmap(GL_TEXTURE_2D);
            CheckErrors("material texture");
        } else {
            Log::Error("Material '" + material.name + "': texture '" + material.texturePath +
                       "' is missing; drawn without it");
        }
    }
    return true;
}

bool Renderer::SetTexture(TextureId id, int width, int height, const uint8_t* rgba, bool smooth) {
    if (!initialized_ || id == 0 || width <= 0 || height <= 0 || rgba == nullptr) {
        Log::Error("Renderer: SetTexture " + std::to_string(id) + " with no usable pixels");
        return false;
    }
    // A new id gets a zero entry here, which marks that no GL texture exists yet. A known id keeps
    // its GL texture and only gets a new image, so whoever holds the id sees the change.
    GLuint& texture = textures_[id];
    if (texture == 0) {
        glGenTextures(1, &texture);
    }
    // Images are stored top row first; GL's first row is the bottom one, so v = 0 is the image's top.
    glBindTexture(GL_TEXTURE_2D, texture);
    // Tells GL that rows follow each other without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Keeps automatic ids clear of ids the caller picked: after SetTexture on 10, the next
    // CreateTexture starts looking at 11.
    nextTexture_ = std::max(nextTexture_, id + 1);
    CheckErrors("texture upload");
    return true;
}

TextureId Renderer::CreateTexture(int width, int height, const uint8_t* rgba, bool smooth) {
    // Skips ids in use, and also 0 after a wrap-around, because 0 means no texture.
    while (textures_.count(nextTexture_) != 0 || nextTexture_ == 0) {
        ++nextTexture_;
    }
    const TextureId id = nextTexture_;
    // SetTexture checks its input before it touches the map, so a refused image does not use up
    // the id.
    return SetTexture(id, width, height, rgba, smooth) ? id : 0;
}

void Renderer::DestroyTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second);
        textures_.erase(it);
    }
}

GLuint Renderer::Texture(TextureId id) const {
    auto it = textures_.find(id);
    // An unknown or destroyed id is drawn white instead of failing, so interface commands without
    // a texture show just their vertex colours.
    return it != textures_.end() ? it->second : whiteTexture_;
}

// ---- frame ----

void Renderer::Render(const RenderFrame& frame, int width, int height) {
    // Counters start again with each call, so after a call that draws nothing they read zero.
    stats_ = RenderStats{};
    if (!initialized_ || width <= 0 || height <= 0) {
        return;
    }
    const Mat4 viewProjection = frame.camera.projection * frame.camera.view;
    const Frustum view = projection::FrustumFromMatrix(viewProjection);
    // A light without strength casts no visible shadow, so the whole shadow pass is skipped. The
    // matrix is then the identity, and the queue is given no shadow volume.
    const bool shadows = frame.light.shadows && frame.light.intensity > 0.0f;
    const Mat4 lightViewProjection =
        shadows ? RenderQueue::FitShadow(frame.camera, frame.light.direction, frame.shadowDistance,
                                         settings_.shadowCasterMargin, settings_.shadowMapSize)
                : Mat4{1.0f};
    const Frustum shadowVolume = projection::FrustumFromMatrix(lightViewProjection);
    queue_.Build(frame.items, meshBounds_, view, shadows ? &shadowVolume : nullptr);
    stats_.visibleItems = queue_.VisibleCount();
    stats_.culledItems = queue_.CulledCount();
    stats_.shadowCasters = queue_.ShadowCasterCount();

    const std::vector<InstanceData>& instances = queue_.Instances();
    // Scene and shadow batches both point into this one array through firstInstance, so it has to
    // be uploaded before either pass draws.
    Stream(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances.data(),
           instances.size() * sizeof(InstanceData));

    // All state is set anew because code outside the renderer may have changed it. Depth writes
    // must be on and the scissor off before the clears, since GL applies both to glClear.
    glFrontFace(GL_CW); // our front faces wind clockwise on screen
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    if (shadows) {
        ShadowPass(lightViewProjection);
        CheckErrors("shadow");
    }
    // The shadow pass left its own viewport. It also bound the draw target; with shadows off
    // nothing here binds a framebuffer, and the picture goes into whichever one the caller has
    // bound.
    glViewport(0, 0, width, height);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ScenePass(frame, lightViewProjection, shadows);
    CheckErrors("scene");
    // Particles come after the solid scene, so that they blend over finished colours and are
    // tested against its depth; the interface goes on top of both.
    if (!frame.particles.empty()) {
        ParticlePass(frame);
        CheckErrors("particles");
    }
    if (frame.ui != nullptr && !frame.ui->commands.empty()) {
        UiPass(*frame.ui, width, height);
        CheckErrors("ui");
    }
    glBindVertexArray(0);
    stats_.drawCalls =
        stats_.shadowDrawCalls + stats_.sceneDrawCalls + stats_.particleDrawCalls + stats_.uiDrawCalls;
}

void Renderer::ShadowPass(const Mat4& lightViewProjection) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, settings_.shadowMapSize, settings_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast, so single-sided floors and rings shadow too; the offset keeps acne away.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    // Materials play no part in depth.
    for (const DrawBatch& batch : queue_.ShadowBatches()) {
        const GpuMesh& mesh = meshes_[batch.mesh];
        PointInstances(mesh.vao, batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, Offset(0),
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats_.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Back to the window (0), or to the offscreen framebuffer while SaveFrameScreenshot is
    // running.
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
}

void Renderer::ScenePass(const RenderFrame& frame, const Mat4& lightViewProjection, bool shadows) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    lit_.Use();
    const Mat4 viewProjection = frame.camera.projection * frame.camera.view;
    glUniformMatrix4fv(lit_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(lit_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    const Vec3 lightDirection = math::Normalized(frame.light.direction);
    // A negative intensity counts as no light instead of taking light away.
    const Vec3 lightColor = frame.light.color * std::max(frame.light.intensity, 0.0f);
    glUniform3fv(lit_.Uniform("uLightDirection"), 1, glm::value_ptr(lightDirection));
    glUniform3fv(lit_.Uniform("uLightColor"), 1, glm::value_ptr(lightColor));
    glUniform3fv(lit_.Uniform("uSky"), 1, glm::value_ptr(frame.skyAmbient));
    glUniform3fv(lit_.Uniform("uGround"), 1, glm::value_ptr(frame.groundAmbient));
    glUniform3fv(lit_.Uniform("uRimColor"), 1, glm::value_ptr(frame.rimColor));
    glUniform3fv(lit_.Uniform("uCameraPosition"), 1, glm::value_ptr(frame.camera.position));
    glUniform1f(lit_.Uniform("uShadowsOn"), shadows ? 1.0f : 0.0f);
    const float texel = 1.0f / static_cast<float>(settings_.shadowMapSize);
    glUniform2f(lit_.Uniform("uShadowTexel"), texel, texel);
    // The light's box projection is linear: the lengths of its first and third rows are 2 / width and
    // 2 / depth range, so biases can be given in world units.
    const Mat4& l = lightViewProjection;
    // glm indexes by column first, so fixing the second index picks out a row.
    const float perWidth = glm::length(Vec3{l[0][0], l[1][0], l[2][0]});
    const float perDepth = glm::length(Vec3{l[0][2], l[1][2], l[2][2]});
    // Clip depth spans 2 but stored depth spans 1, hence the half. For a depth range of 50 units
    // the row length is 0.04, and 0.02 = 1 / 50 of stored depth is one world unit.
    glUniform1f(lit_.Uniform("uShadowDepthPerUnit"), perDepth * 0.5f);
    // World size of one shadow texel. A box 40 units wide has a row length of 0.05, and with a
    // 2048 map that gives 2 / (0.05 * 2048), about 0.0195 units; surfaces are then looked up 1.5
    // times that far off. The test avoids dividing by zero.
    const float texelWorld =
        perWidth > 0.0f ? 2.0f / (perWidth * static_cast<float>(settings_.shadowMapSize)) : 0.0f;
    glUniform1f(lit_.Uniform("uShadowNormalOffset"), shadows ? texelWorld * 1.5f : 0.0f);
    glUniform1i(lit_.Uniform("uAlbedo"), kAlbedoUnit);
    glUniform1i(lit_.Uniform("uShadowMap"), kShadowUnit);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);

    // Starts at an id no real material is expected to have, so the first batch sets its uniforms.
    // After that, neighbouring batches with the same material skip this work.
    MaterialId bound = ~0u;
    for (const DrawBatch& batch : queue_.SceneBatches()) {
        if (batch.material != bound) {
            bound = batch.material;
            // An id that is out of range or not alive falls back to the default material in slot
            // 0.
            const GpuMaterial& material =
                batch.material < materials_.size() && materials_[batch.material].alive
                    ? materials_[batch.material]
                    : materials_[0];
            glUniform4fv(lit_.Uniform("uColor"), 1, glm::value_ptr(material.data.color));
            glUniform3fv(lit_.Uniform("uEmissive"), 1, glm::value_ptr(material.data.emissive));
            glUniform1f(lit_.Uniform("uRim"), material.data.rim);
            glUniform1f(lit_.Uniform("uWorldTiling"), material.data.worldTiling);
            glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
            glBindTexture(GL_TEXTURE_2D, material.texture != 0 ? Texture(material.texture) : whiteTexture_);
        }
        const GpuMesh& mesh = meshes_[batch.mesh];
        PointInstances(mesh.vao, batch.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, Offset(0),
                                static_cast<GLsizei>(batch.instanceCount));
        ++stats_.sceneDrawCalls;
    }
    // Particles and interface are drawn without culling, so the winding of their triangles does
    // not matter.
    glDisable(GL_CULL_FACE);
}

void Renderer::ParticlePass(const RenderFrame& frame) {
    Stream(GL_ARRAY_BUFFER, particleBuffer_, particleCapacity_, frame.particles.data(),
           frame.particles.size() * sizeof(ParticleInstance));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so walls hide particles, but not written, so one particle's
    // transparent rim does not cut holes in those behind it. They blend in list order; no sorting
    // is done here.
    glDepthMask(GL_FALSE);
    particle_.Use();
    const Mat4 viewProjection = frame.camera.projection * frame.camera.view;
    const Mat4& v = frame.camera.view;
    // The rows of the view rotation are the camera's axes in world space. An identity view gives
    // right (1, 0, 0) and up (0, 1, 0).
    const Vec3 right{v[0][0], v[1][0], v[2][0]};
    const Vec3 up{v[0][1], v[1][1], v[2][1]};
    glUniformMatrix4fv(particle_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(particle_.Uniform("uCameraRight"), 1, glm::value_ptr(right));
    glUniform3fv(particle_.Uniform("uCameraUp"), 1, glm::value_ptr(up));
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(frame.particles.size()));
    ++stats_.particleDrawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::UiPass(const UiDrawList& ui, int width, int height) {
    // Must come before the index data is streamed: binding GL_ELEMENT_ARRAY_BUFFER changes the
    // bound vertex array, and otherwise the last mesh drawn would be left with the interface's
    // indices.
    glBindVertexArray(uiVao_);
    Stream(GL_ARRAY_BUFFER, uiVertices_, uiVertexCapacity_, ui.vertices.data(),
           ui.vertices.size() * sizeof(UiVertex));
    Stream(GL_ELEMENT_ARRAY_BUFFER, uiIndices_, uiIndexCapacity_, ui.indices.data(),
           ui.indices.size() * sizeof(uint32_t));
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque. Half-transparent over full
    // gives 0.5 + 1 * 0.5 = 1; the colour factors would give 0.5 * 0.5 + 0.5 = 0.75, and a saved
    // picture would be see-through there.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui_.Use();
    glUniform2f(ui_.Uniform("uScreenSize"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(ui_.Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    for (const UiDrawCommand& command : ui.commands) {
        // Commands that are empty or reach past the index list are skipped, as GL would read
        // outside the buffer. The sum is made in size_t so that it does not wrap at 32 bits.
        if (command.indexCount == 0 ||
            static_cast<size_t>(command.firstIndex) + command.indexCount > ui.indices.size()) {
            continue;
        }
        // The clip holds x, y, width and height in pixels from the bottom left. A width or height
        // of zero or less means no clipping, not an empty area, and fractions are cut off.
        if (command.clip.z > 0.0f && command.clip.w > 0.0f) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(command.clip.x), static_cast<GLint>(command.clip.y),
                      static_cast<GLsizei>(command.clip.z), static_cast<GLsizei>(command.clip.w));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, Texture(command.textureId));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       Offset(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
        ++stats_.uiDrawCalls;
    }
    // A scissor left on would also restrict whatever is drawn or cleared next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

// ---- read back ----

Image Renderer::ReadPixels(int width, int height) const {
    Image image(width, height);
    if (image.Empty()) {
        return image;
    }
    // Reads from the framebuffer bound at the time, with rows packed tightly as the image stores
    // them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    image.FlipRows(); // GL gives the bottom row first
    return image;
}

// Saves what has already been drawn, so it belongs before the buffer swap, after which the back
// buffer's content is undefined.
bool Renderer::SaveScreenshot(const std::string& path, int width, int height) const {
    const Image image = ReadPixels(width, height);
    return image.WritePng(path);
}

// Draws the frame again into a temporary framebuffer, so the picture can have another size than
// the window and the window's image is not touched. Afterwards the window's framebuffer is bound.
// Returns false for an unusable size, an incomplete framebuffer or a failed write.
bool Renderer::SaveFrameScreenshot(const std::string& path, const RenderFrame& frame, int width, int height,
                                   const std::function<void()>& drawOnTop) {
    if (!initialized_ || width <= 0 || height <= 0) {
        return false;
    }
    GLuint fbo = 0;
    GLuint buffers[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        const RenderStats stats = stats_; // the picture is not a frame of the game's
        // Needed besides binding the framebuffer, because ShadowPass binds its own and returns to
        // drawTarget_; the scene would otherwise land in the window.
        drawTarget_ = fbo;
        Render(frame, width, height);
        if (drawOnTop) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            drawOnTop();
            // The callback may have bound another framebuffer, and ReadPixels reads from the bound
            // one.
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        }
        ok = ReadPixels(width, height).WritePng(path);
        drawTarget_ = 0;
        stats_ = stats;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, buffers);
    return ok;
}

} // namespace rs
