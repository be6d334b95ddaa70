#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"
#include "platform/render/Bounds.h"
#include "platform/render/MaterialRef.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderFrame.h"

#include <memory>
#include <vector>

namespace rs {

// Draws a mesh with a material at its object's transform. Fields in data:
//   "mesh":       a built-in shape or a mesh file (see MeshSource), e.g. {"shape": "Capsule", "height": 1.6}
//   "materials":  ["materials/red.json"]; the first one is drawn (meshes have one part)
//   "color":      tint multiplied with the material's colour (default white)
//   "castShadows": default true
// Renderers with the same mesh and material are drawn together in one instanced call; a private
// mesh copy (EditableMesh) is drawn on its own.
class MeshRenderer : public Component {
public:
    std::vector<MaterialRef> materials;
    Vec4 color{1.0f};
    bool castShadows = true;

    MeshSource mesh() const { return source_; }
    // Loads (or reuses) the mesh; a mesh that cannot be had leaves the renderer drawing nothing.
    void SetMesh(MeshSource source);
    std::shared_ptr<const MeshData> sharedMesh() const { return shared_; }
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);

    // A private copy of the mesh for this renderer alone (made on first call), for code that
    // rewrites vertices every step. Call MarkMeshChanged after writing; the copy's bounds are
    // refreshed then. The reference is valid until the mesh is replaced or the component dies.
    MeshData& EditableMesh();
    void MarkMeshChanged();
    bool HasPrivateMesh() const { return private_ != nullptr; }
    uint64_t meshVersion() const { return meshVersion_; }
    // What is drawn: the private copy if any, else the shared mesh; nullptr for none.
    const MeshData* drawnMesh() const { return private_ ? private_.get() : shared_.get(); }
    // How the shared mesh is drawn: a shape that is a stretched unit one (a box of any size, see
    // MeshSource::UnitAndScale) as that unit mesh with the stretch, so that boxes, spheres and
    // cylinders of every size share one instanced draw per material; otherwise the mesh itself.
    const std::shared_ptr<const MeshData>& batchMesh() const { return batch_; }
    const Vec3& batchScale() const { return batchScale_; }

    // The first material (the one drawn); setting it replaces slot 0.
    MaterialRef material() const { return materials.empty() ? MaterialRef{} : materials.front(); }
    void SetMaterial(const MaterialRef& material);
    // Bindable: a material file path.
    void SetMaterialPath(const std::string& path);

    Bounds localBounds() const;
    // The world-space box around the drawn mesh.
    Bounds bounds() const;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<MeshRenderer*>& enabledRenderers();

    // How the drawing system last drew this renderer's shared mesh and material: its GPU handles,
    // kept with the renderer so that a frame finds them without a lookup. `drawer` names the drawing
    // system's session that filled it (0: none); the weak pointers say for which mesh and material
    // (they keep the identities apart even when an address is reused).
    struct DrawState {
        uint64_t drawer = 0;
        const MeshData* mesh = nullptr;
        std::weak_ptr<const MeshData> meshOwner;
        const Material* material = nullptr;
        std::weak_ptr<const Material> materialOwner;
        MeshId meshId = 0;
        MaterialId look = 0;
        Vec4 color{1.0f};
    };
    DrawState& drawState() const { return drawState_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Register(TypeBuilder<MeshRenderer>& type);

private:
    MeshSource source_;
    std::shared_ptr<const MeshData> shared_;
    std::shared_ptr<const MeshData> batch_;
    Vec3 batchScale_{1.0f};
    std::unique_ptr<MeshData> private_;
    uint64_t meshVersion_ = 0;
    mutable DrawState drawState_;
};

} // namespace rs
