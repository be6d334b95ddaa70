/*
 * Turns the enabled MeshRenderers, the main camera and light, the particle sources and the
 * interface into a RenderFrame and passes it to the Renderer once per Render call. StartRendering
 * must succeed first; until then Render does nothing. Meshes and materials are uploaded on first
 * use and remembered by address, with weak pointers to notice when an address belongs to a new
 * object. Each renderer with a shared mesh also keeps its own handles, valid for one session
 * number, so an unchanged renderer skips those lookups. StopRendering drops all handles along with
 * the Renderer that issued them.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace rs {
namespace {

// Light intensity 1 in scene data is this much direct light in the shader (with the ambient terms
// that makes a sunlit face about full brightness).
constexpr float kSunScale = 0.8f;

// Every drawing session of every render system has its own number, so that a renderer's kept draw
// state is never read by a session that did not fill it.
std::atomic<uint64_t> lastSession{0};

// Compares control blocks rather than object addresses, which also works once `kept` has expired.
// The weak pointer keeps its control block allocated, so a new object at an old address still
// counts as another owner. Two empty pointers count as the same owner, so a renderer without a
// material is not looked up anew every frame.
template <typename T>
bool SameOwner(const std::weak_ptr<const T>& kept, const std::shared_ptr<const T>& now) {
    return !kept.owner_before(now) && !now.owner_before(kept);
}

// Only the first material is drawn. The static null lets the function return a reference when the
// list is empty.
const std::shared_ptr<const Material>& DrawnMaterialOf(const MeshRenderer& renderer) {
    static const std::shared_ptr<const Material> none;
    return renderer.materials.empty() ? none : renderer.materials.front().material;
}

} // namespace

RenderSystem::~RenderSystem() {
    StopRendering();
}

// Ends a running session first. If Initialize fails, renderer_ stays null and the session stays 0.
// Numbers are incremented before use, so the first session is 1 and 0 is left to mean none.
bool RenderSystem::StartRendering(const RendererSettings& settings) {
    StopRendering();
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Initialize(settings)) {
        return false;
    }
    renderer_ = std::move(renderer);
    session_ = ++lastSession;
    return true;
}

// The tables go with the renderer because their ids mean nothing to the next one. Particle sources
// are kept and carry over to a later StartRendering. Calling this twice is harmless.
void RenderSystem::StopRendering() {
    if (renderer_) {
        renderer_->Shutdown();
        renderer_.reset();
    }
    session_ = 0;
    sharedMeshes_.clear();
    privateMeshes_.clear();
    materials_.clear();
    looks_.clear();
}

int RenderSystem::AddParticleSource(ParticleSource source) {
    particleSources_.emplace_back(nextParticleSource_, std::move(source));
    return nextParticleSource_++;
}

// Handles are not reused, so an old or unknown one matches nothing.
void RenderSystem::RemoveParticleSource(int handle) {
    std::erase_if(particleSources_, [&](const auto& entry) { return entry.first == handle; });
}

const RenderStats& RenderSystem::Stats() const {
    static const RenderStats none;
    return renderer_ ? renderer_->Stats() : none;
}

// Gives the renderer's mesh id, uploading or updating first if needed; 0 means there is nothing to
// draw. A private mesh is keyed by its renderer and followed by version number, while a shared one
// is keyed by the mesh itself and uploaded once for all its users. Needs a live renderer_.
MeshId RenderSystem::MeshFor(const MeshRenderer& renderer) {
    if (renderer.HasPrivateMesh()) {
        const MeshData& mesh = *renderer.drawnMesh();
        PrivateMesh& slot = privateMeshes_[&renderer];
        if (slot.id == 0) {
            slot.id = renderer_->UploadMesh(mesh, true, renderer.gameObject().Path());
        } else if (slot.version != renderer.meshVersion()) {
            const bool sameShape =
                slot.vertexCount == mesh.VertexCount() && slot.indexCount == mesh.indices.size();
            // With unchanged counts only positions, normals and bounds are sent: 24 vertices and
            // 36 indices again take this path, 25 vertices replace the whole mesh. The full update
            // is also the fallback when the vertex update returns false.
            if (!(sameShape &&
                  renderer_->UpdateMeshVertices(slot.id, mesh.positions, mesh.normals, mesh.bounds))) {
                renderer_->UpdateMesh(slot.id, mesh);
            }
        }
        slot.version = renderer.meshVersion();
        slot.vertexCount = mesh.VertexCount();
        slot.indexCount = mesh.indices.size();
        return slot.id;
    }
    const std::shared_ptr<const MeshData>& shared = renderer.batchMesh();
    if (!shared) {
        return 0;
    }
    SharedMesh& slot = sharedMeshes_[shared.get()];
    if (slot.id != 0 && slot.data.expired()) {
        // The address was reused by a new mesh.
        renderer_->DestroyMesh(slot.id);
        slot.id = 0;
    }
    if (slot.id == 0) {
        slot.data = shared;
        slot.id = renderer_->UploadMesh(*shared, false, renderer.mesh().Key());
    }
    return slot.id;
}

RenderSystem::DrawnMaterial RenderSystem::MaterialFor(const std::shared_ptr<const Material>& material) {
    if (!material) {
        return {};
    }
    SharedMaterial& slot = materials_[material.get()];
    if (slot.drawn.look == 0 || slot.data.expired()) {
        // New, or the address was reused by a new material.
        slot.drawn = {LookFor(*material), material->color};
        slot.data = material;
    }
    return slot.drawn;
}

// Colour is left out of the key and set to white in the added material, because BuildFrame
// multiplies it into the item's tint. A red and a blue material that are otherwise alike therefore
// get one id and can share a batch.
MaterialId RenderSystem::LookFor(const Material& material) {
    const Look key{material.emissive.x,  material.emissive.y, material.emissive.z,
                   material.texturePath, material.rim,        material.worldTiling};
    MaterialId& id = looks_[key];
    if (id == 0) {
        Material look = material;
        look.color = Vec4{1.0f};
        id = renderer_->AddMaterial(look);
    }
    return id;
}

// The tolerance is half an 8-bit colour step, about 0.00196. A `from` channel of 0.502 matches
// 128/255 (0.50196) but not 127/255 (0.49804). The first matching swap wins, and alpha is neither
// compared nor replaced.
Vec4 RenderSystem::SwappedTint(const Vec4& tint) const {
    constexpr float kHalfStep = 0.5f / 255.0f;
    for (const auto& [from, to] : tintSwaps_) {
        if (std::abs(tint.r - from.r) <= kHalfStep && std::abs(tint.g - from.g) <= kHalfStep &&
            std::abs(tint.b - from.b) <= kHalfStep)
            return Vec4{to.r, to.g, to.b, tint.a};
    }
    return tint;
}

// Refills a frame that is reused between calls. `height` must not be 0, as the aspect ratio
// divides by it; Render passes at least 1.
void RenderSystem::BuildFrame(RenderFrame& frame, int width, int height) {
    frame.items.clear();
    frame.particles.clear();
    frame.ui = nullptr;
    if (!renderer_) {
        return;
    }
    if (const Camera* camera = Camera::main()) {
        frame.camera.view = camera->worldToCameraMatrix();
        frame.camera.projection =
            camera->ProjectionFor(static_cast<float>(width) / static_cast<float>(height));
        frame.camera.position = camera->transform().position();
        frame.clearColor = camera->backgroundColor;
    }
    if (const Light* light = Light::main()) {
        frame.light.direction = light->direction();
        frame.light.color = Vec3{light->color};
        frame.light.intensity = light->intensity * kSunScale;
        frame.light.shadows = light->shadows;
    } else {
        frame.light = DirectionalLightData{};
    }
    const std::vector<MeshRenderer*>& renderers = MeshRenderer::enabledRenderers();
    frame.items.reserve(renderers.size());
    for (const MeshRenderer* r : renderers) {
        RenderItem item;
        Vec4 color{1.0f};
        if (r->HasPrivateMesh()) {
            item.mesh = MeshFor(*r);
            if (item.mesh == 0) {
                continue;
            }
            const DrawnMaterial drawn = MaterialFor(DrawnMaterialOf(*r));
            item.material = drawn.look;
            color = drawn.color;
        } else {
            // The renderer keeps its handles until its mesh or material is another one.
            MeshRenderer::DrawState& kept = r->drawState();
            const std::shared_ptr<const MeshData>& mesh = r->batchMesh();
            const std::shared_ptr<const Material>& material = DrawnMaterialOf(*r);
            // Any difference in session, address or owner refreshes the kept handles. The address
            // alone would not do, since a new mesh or material can be allocated where a freed one
            // was.
            if (kept.drawer != session_ || kept.mesh != mesh.get() || !SameOwner(kept.meshOwner, mesh) ||
                kept.material != material.get() || !SameOwner(kept.materialOwner, material)) {
                kept.drawer = session_;
                kept.mesh = mesh.get();
                kept.meshOwner = mesh;
                kept.material = material.get();
                kept.materialOwner = material;
                kept.meshId = MeshFor(*r);
                // A renderer without a mesh is skipped below, so no material is added on its
                // behalf.
                const DrawnMaterial drawn = kept.meshId != 0 ? MaterialFor(material) : DrawnMaterial{};
                kept.look = drawn.look;
                kept.color = drawn.color;
            }
            item.mesh = kept.meshId;
            item.material = kept.look;
            color = kept.color;
        }
        if (item.mesh == 0) {
            continue;
        }
        item.model = r->transform().localToWorldMatrix();
        if (!r->HasPrivateMesh()) {
            // model × scale(s): the unit mesh stretched to the renderer's shape.
            const Vec3& s = r->batchScale();
            // Scaling the first three columns stretches the mesh along its own axes and leaves the
            // translation in the fourth column alone. With s = (2, 1, 1) only the local x axis
            // doubles.
            item.model[0] *= s.x;
            item.model[1] *= s.y;
            item.model[2] *= s.z;
        }
        // Swaps are matched against the product of renderer and material colour, not against
        // either one alone.
        item.tint = SwappedTint(r->color * color);
        item.castShadows = r->castShadows;
        frame.items.push_back(item);
    }
    // Sources append to the shared list in the order they were added. A source must not add or
    // remove sources while it runs, as that would change the vector being looped over.
    for (auto& [handle, source] : particleSources_) {
        source(frame.particles);
    }
    if (ui_) {
        frame.ui = ui_();
    }
}

void RenderSystem::Render() {
    if (!renderer_) {
        return;
    }
    const int width = std::max(Screen::width(), 1);
    const int height = std::max(Screen::height(), 1);
    BuildFrame(frame_, width, height);
    if (Camera::main() == nullptr) {
        // Nothing to look through: only the interface is drawn, over the default sky.
        frame_.items.clear();
        frame_.particles.clear();
    }
    renderer_->Render(frame_, width, height);
    lastWidth_ = width;
    lastHeight_ = height;
    // Runs after the draw and after lastWidth_ is set, since TakeScreenshotNow refuses when no
    // size is known. The request is cleared even on failure, so it is not retried every frame.
    if (!screenshot_.empty()) {
        if (TakeScreenshotNow(screenshot_)) {
            Log::Info("Screenshot written to " + screenshot_);
        }
        screenshot_.clear();
    }
}

// Passes on the last built frame at the size it was drawn with, not the current Screen size. The
// interface list that frame points to must therefore still exist.
bool RenderSystem::TakeScreenshotNow(const std::string& path, const std::function<void()>& drawOnTop) const {
    if (!renderer_ || lastWidth_ <= 0) {
        Log::Error("Screenshot '" + path + "': nothing has been drawn");
        return false;
    }
    return renderer_->SaveFrameScreenshot(path, frame_, lastWidth_, lastHeight_, drawOnTop);
}

// Must run while the object is still a MeshRenderer, because the dynamic_cast gives null once only
// its base part is left. Erasing the entry matters because the key is an address: a new renderer
// placed there would otherwise inherit the old mesh.
void RenderSystem::OnComponentDestroyed(Component& component) {
    const auto* renderer = dynamic_cast<const MeshRenderer*>(&component);
    if (renderer == nullptr) {
        return;
    }
    auto it = privateMeshes_.find(renderer);
    if (it != privateMeshes_.end()) {
        if (renderer_) {
            renderer_->DestroyMesh(it->second.id);
        }
        privateMeshes_.erase(it);
    }
}

} // namespace rs
