/*
 * Simulates one spring point per mesh vertex in world space and blends the result into a private
 * mesh copy. Start checks the mesh, takes the copy and places the points; FixedUpdate then moves
 * each point towards its undeformed place and rewrites the copy's positions. The points and the
 * original positions share one index, so their counts must stay equal.
 */
#include "props/Jelly.h"

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>

namespace rs {

void Jelly::Register(TypeBuilder<Jelly>& type) {
    type.Field("Intencity", &Jelly::Intencity, "Strength of the wobble; 0 to 2.", {0})
        .Field("Mass", &Jelly::Mass, "Weight of each vertex of the wobble; 0.5 to 3.", {0})
        .Field("stiffness", &Jelly::stiffness, "Spring strength pulling vertices back; 0.1 to 1.", {0})
        .Field("damping", &Jelly::damping,
               "Share of a vertex's speed kept each step; 0.5 to 0.95 (1 never settles).", {0, 1});
}

void Jelly::Start() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer || !renderer->sharedMesh() || renderer->sharedMesh()->VertexCount() == 0) {
        Log::Error("Jelly on '" + gameObject().Path() + "': needs a MeshRenderer with a mesh");
        SetEnabled(false);
        return;
    }
    if (Mass <= 0.0f) {
        Log::Error("Jelly on '" + gameObject().Path() + "': field 'Mass' must be above 0; using 1");
        Mass = 1.0f;
    }
    originalMesh_ = renderer->sharedMesh();
    meshClone_ = &renderer->EditableMesh();
    rendereR_ = renderer;

    const Mat4 toWorld = transform().localToWorldMatrix();
    const std::vector<Vec3>& local = originalMesh_->positions;
    jv_.clear();
    jv_.reserve(local.size());
    for (size_t k = 0; k < local.size(); ++k) {
        // Points start exactly where the mesh lies in the world, so an object at rest does not
        // wobble at the first step.
        jv_.emplace_back(static_cast<int>(k), Vec3{toWorld * Vec4{local[k], 1.0f}});
    }
}

void Jelly::FixedUpdate() {
    MeshRenderer* renderer = rendereR_.Get();
    // Stops deforming once the renderer is gone or draws another mesh than the copy made in Start.
    if (!renderer || !meshClone_ || meshClone_ != renderer->drawnMesh()) {
        return;
    }
    const std::vector<Vec3>& original = originalMesh_->positions;
    // Each step starts again from the undeformed positions, so blends never add up from step to
    // step.
    vertexArray_.assign(original.begin(), original.end());

    const Mat4 toWorld = transform().localToWorldMatrix();
    const Mat4 toLocal = transform().worldToLocalMatrix();
    // The bounds only change when the copy is written below, so one read serves every vertex.
    const Bounds bounds = renderer->bounds();
    const float top = bounds.Max().y;
    const float height = bounds.Size().y;
    // Written as a negated comparison so that a height that is not a number also counts as flat,
    // and the division below is skipped.
    const bool flat = !(height > 1e-6f);
    if (flat && !flatWarned_) {
        flatWarned_ = true;
        Log::Warning("Jelly on '" + gameObject().Path() + "': the mesh has no height; drawn undeformed");
    }

    for (JellyVertex& v : jv_) {
        const Vec3 target{toWorld * Vec4{original[static_cast<size_t>(v.ID)], 1.0f}};
        v.Shake(target, Mass, stiffness, damping);
        const Vec3 local{toLocal * Vec4{v.Position, 1.0f}};
        // Weight by height of the undeformed vertex: with top 5, height 2 and target.y 4 it is 1 -
        // 1/2 = 0.5; an Intencity of 2 raises that to 1, so the upper half follows the simulation
        // fully.
        const float w = flat ? 0.0f : math::Clamp01((1.0f - (top - target.y) / height) * Intencity);
        Vec3& out = vertexArray_[static_cast<size_t>(v.ID)];
        out += (local - out) * w;
    }
    // Swapping avoids a copy; the old positions become the scratch buffer that the next step
    // overwrites.
    meshClone_->positions.swap(vertexArray_);
    renderer->MarkMeshChanged();
}

} // namespace rs
