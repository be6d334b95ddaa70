#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"
#include "props/JellyVertex.h"

#include <memory>
#include <vector>

namespace rs {

class MeshData;
class MeshRenderer;

// Makes the mesh of its object's MeshRenderer wobble like jelly when the object moves or turns.
// Every vertex is a point mass (JellyVertex) pulled towards where the undeformed mesh would put it;
// the drawn vertex is blended from the undeformed towards the simulated position, fully at the top
// of the renderer's world bounds (times Intencity, at most 1) and not at all at the bottom, so the
// object stays anchored at its base. It draws a private copy of the mesh (other renderers sharing
// the mesh are not affected) and rewrites it every physics step.
//
// A mesh whose bounds have no height (a flat sheet) cannot be weighted by height: it is drawn
// undeformed, with a warning at the first frame. An object without a MeshRenderer or a mesh logs an
// error and the component disables itself.
class Jelly : public Component {
public:
    using JellyVertex = rs::JellyVertex;

    float Intencity = 1.0f;
    float Mass = 1.0f;
    float stiffness = 1.0f;
    float damping = 0.75f;

    // The mesh as found at the first frame (never modified) and the drawn copy; null before.
    const MeshData* OriginalMesh() const { return originalMesh_.get(); }
    const MeshData* MeshClone() const { return meshClone_; }
    const std::vector<JellyVertex>& jv() const { return jv_; }

    void Start() override;
    void FixedUpdate() override;

    static void Register(TypeBuilder<Jelly>& type);

private:
    std::shared_ptr<const MeshData> originalMesh_;
    MeshData* meshClone_ = nullptr;
    Ref<MeshRenderer> rendereR_;
    std::vector<JellyVertex> jv_;
    std::vector<Vec3> vertexArray_;
    bool flatWarned_ = false;
};

} // namespace rs
