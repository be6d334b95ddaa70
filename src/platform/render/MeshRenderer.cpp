/*
 * Holds what an object draws and lists the enabled renderers. A mesh arrives by description
 * (SetMesh) or ready-made (SetSharedMesh), and EditableMesh puts a private copy in front of it.
 * Each of these changes raises meshVersion_, as does MarkMeshChanged, so a reader can compare
 * versions to notice new geometry.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace rs {
namespace {

std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> renderers;
    return renderers;
}

} // namespace

void MeshRenderer::SetMesh(MeshSource source) {
    source_ = std::move(source);
    // SetSharedMesh resets the batch mesh and scale, so it has to run before they are replaced
    // below. A 2 x 1 x 3 box then batches as a unit box with scale (2, 1, 3); if the unit mesh
    // cannot be had, the mesh itself stays, with scale 1.
    SetSharedMesh(RenderAssets::Mesh(source_));
    if (shared_) {
        if (const auto unit = source_.UnitAndScale()) {
            if (std::shared_ptr<const MeshData> mesh = RenderAssets::Mesh(unit->first)) {
                batch_ = std::move(mesh);
                batchScale_ = unit->second;
            }
        }
    }
}

void MeshRenderer::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    shared_ = std::move(mesh);
    batch_ = shared_;
    batchScale_ = Vec3{1.0f};
    // Without this an old private copy would still be the one drawn.
    private_.reset();
    ++meshVersion_;
}

MeshData& MeshRenderer::EditableMesh() {
    if (!private_) {
        // The first call copies the shared mesh, or starts empty without one; later calls return
        // the same copy.
        private_ = shared_ ? std::make_unique<MeshData>(*shared_) : std::make_unique<MeshData>();
        ++meshVersion_;
    }
    return *private_;
}

void MeshRenderer::MarkMeshChanged() {
    if (private_) {
        private_->RecalculateBounds();
    }
    ++meshVersion_;
}

void MeshRenderer::SetMaterial(const MaterialRef& material) {
    if (materials.empty()) {
        materials.push_back(material);
    } else {
        materials.front() = material;
    }
}

void MeshRenderer::SetMaterialPath(const std::string& path) {
    // A failed load still fills slot 0, so the earlier material is dropped.
    MaterialRef ref = MaterialRef::Load(path);
    if (!ref) {
        Log::Error("MeshRenderer on \"" + gameObject().Path() + "\": material \"" + path +
                   "\" cannot be loaded");
    }
    SetMaterial(ref);
}

Bounds MeshRenderer::localBounds() const {
    const MeshData* m = drawnMesh();
    return m ? m->bounds : Bounds{};
}

Bounds MeshRenderer::bounds() const {
    const Bounds local = localBounds();
    return drawnMesh() ? local.Transformed(transform().localToWorldMatrix())
                       : Bounds{transform().position(), Vec3{0.0f}};
}

const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() {
    return Enabled();
}

void MeshRenderer::OnEnable() {
    Enabled().push_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase(Enabled(), this);
}

void MeshRenderer::Register(TypeBuilder<MeshRenderer>& type) {
    type.Property("mesh", &MeshRenderer::mesh, &MeshRenderer::SetMesh,
                  "What is drawn: a shape name, {\"shape\", \"size\", \"radius\", ...}, a mesh file or a "
                  "glTF model's mesh (\"models/x.glb#Mesh\").")
        .Field("materials", &MeshRenderer::materials, "Material files; the first is drawn.")
        .Field("color", &MeshRenderer::color, "Tint multiplied with the material's colour.")
        .Field("castShadows", &MeshRenderer::castShadows,
               "Casts a shadow (off for grounds and far backdrops).")
        .Operation("SetMaterial", &MeshRenderer::SetMaterialPath);
}

} // namespace rs
