#pragma once

#include "platform/render/Bounds.h"
#include "platform/render/Projection.h"
#include "platform/render/RenderFrame.h"

#include <span>
#include <vector>

namespace rs {

// Per-instance data as the GPU reads it.
struct InstanceData {
    Mat4 model{1.0f};
    Vec4 tint{1.0f};
};

// A run of instances in RenderQueue::Instances() drawn with one call.
struct DrawBatch {
    MeshId mesh = 0;
    MaterialId material = 0;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

// The CPU half of a frame, usable without GL: culls items against the view (and the shadow
// caster volume), groups them into instanced batches and packs the instance data. Batches are sorted
// by (mesh, material), items keep their order inside a batch, so the result is deterministic.
class RenderQueue {
public:
    // meshBounds[id] is the local box of mesh `id`; items whose mesh id is 0 or beyond the table, or
    // whose model matrix is not finite, are skipped. With `shadowVolume` null no shadow batches are built.
    void Build(std::span<const RenderItem> items, std::span<const Bounds> meshBounds, const Frustum& view,
               const Frustum* shadowVolume);

    const std::vector<InstanceData>& Instances() const { return instances_; }
    const std::vector<DrawBatch>& SceneBatches() const { return sceneBatches_; }
    // Grouped by mesh only (material is irrelevant to depth).
    const std::vector<DrawBatch>& ShadowBatches() const { return shadowBatches_; }
    uint32_t VisibleCount() const { return visible_; }
    uint32_t CulledCount() const { return culled_; }
    uint32_t ShadowCasterCount() const { return casters_; }

    // Light view-projection for a directional light travelling along `lightDirection`, covering the
    // camera's view up to `distance` along its forward axis plus `casterMargin` towards the light.
    // Stable under camera rotation (the covered square is sized from a bounding sphere and snapped
    // to whole shadow-map texels).
    static Mat4 FitShadow(const CameraData& camera, const Vec3& lightDirection, float distance,
                          float casterMargin, int shadowMapSize);

private:
    struct Entry {
        uint64_t key;
        uint32_t item;
    };
    void Emit(std::vector<Entry>& entries, std::span<const RenderItem> items, std::vector<DrawBatch>& out,
              bool shadow);

    std::vector<Entry> scene_;
    std::vector<Entry> shadow_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> sceneBatches_;
    std::vector<DrawBatch> shadowBatches_;
    uint32_t visible_ = 0;
    uint32_t culled_ = 0;
    uint32_t casters_ = 0;
};

} // namespace rs
