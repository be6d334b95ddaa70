/*
 * Turns a frame's items into instanced draw batches and fits a shadow projection around the
 * camera's view. Build culls items into a scene list and a shadow list of sort keys and item
 * indices; Emit sorts each list and turns runs of equal keys into batches. Both lists write to one
 * instance array, scene first, and batches refer to it by offset. FitShadow works from its
 * arguments alone.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace rs {
namespace {

// Needed before culling: NaN bounds fail the "outside" comparison in Frustum::Intersects for every
// plane and would count as visible.
bool IsFinite(const Mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

void RenderQueue::Build(std::span<const RenderItem> items, std::span<const Bounds> meshBounds,
                        const Frustum& view, const Frustum* shadowVolume) {
    scene_.clear();
    shadow_.clear();
    instances_.clear();
    sceneBatches_.clear();
    shadowBatches_.clear();
    visible_ = culled_ = casters_ = 0;

    for (uint32_t i = 0; i < items.size(); ++i) {
        const RenderItem& item = items[i];
        // Mesh ids index meshBounds directly and 0 means none, so slot 0 is never read. Items
        // rejected here cast no shadow either.
        if (item.mesh == 0 || item.mesh >= meshBounds.size() || !IsFinite(item.model)) {
            ++culled_;
            continue;
        }
        const Bounds world = meshBounds[item.mesh].Transformed(item.model);
        if (view.Intersects(world)) {
            // Mesh in the high half, material in the low: mesh 2 with material 5 gives 8589934597,
            // so sorting groups by mesh first.
            scene_.push_back({(static_cast<uint64_t>(item.mesh) << 32) | item.material, i});
            ++visible_;
        } else {
            ++culled_;
        }
        // Tested apart from the view, since an object out of sight can still throw a shadow into
        // it; one item may count as both culled and a caster.
        if (shadowVolume != nullptr && item.castShadows && shadowVolume->Intersects(world)) {
            shadow_.push_back({static_cast<uint64_t>(item.mesh) << 32, i});
            ++casters_;
        }
    }
    instances_.reserve(scene_.size() + shadow_.size());
    Emit(scene_, items, sceneBatches_, false);
    Emit(shadow_, items, shadowBatches_, true);
}

void RenderQueue::Emit(std::vector<Entry>& entries, std::span<const RenderItem> items,
                       std::vector<DrawBatch>& out, bool shadow) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // The index breaks ties because std::sort is not stable; equal items keep their submitted
        // order.
        return a.key != b.key ? a.key < b.key : a.item < b.item;
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        const RenderItem& item = items[entries[i].item];
        if (i == 0 || entries[i].key != entries[i - 1].key) {
            // The count starts at 0 and grows per instance. Keys A, A, B with 10 instances already
            // stored give batches at 10 (count 2) and 12 (count 1).
            out.push_back(
                {item.mesh, shadow ? 0u : item.material, static_cast<uint32_t>(instances_.size()), 0});
        }
        instances_.push_back({item.model, item.tint});
        ++out.back().instanceCount;
    }
}

Mat4 RenderQueue::FitShadow(const CameraData& camera, const Vec3& lightDirection, float distance,
                            float casterMargin, int shadowMapSize) {
    // Corners of the view slice from the near plane to `distance` along the forward axis.
    const Mat4 inverse = glm::inverse(camera.projection * camera.view);
    const Vec3 forward = math::Normalized(Vec3{glm::inverse(camera.view)[2]});
    std::array<Vec3, 8> corners{};
    int n = 0;
    for (float y : {-1.0f, 1.0f}) {
        for (float x : {-1.0f, 1.0f}) {
            const Vec4 a = inverse * Vec4{x, y, -1.0f, 1.0f};
            const Vec4 b = inverse * Vec4{x, y, 1.0f, 1.0f};
            const Vec3 nearPoint = Vec3{a} / a.w;
            const Vec3 farPoint = Vec3{b} / b.w;
            const float nearDepth = glm::dot(nearPoint - camera.position, forward);
            const float farDepth = glm::dot(farPoint - camera.position, forward);
            // Fraction of the corner ray to keep: depths 1 and 101 with distance 61 give 0.6.
            const float t = farDepth > nearDepth
                                ? std::clamp((distance - nearDepth) / (farDepth - nearDepth), 0.0f, 1.0f)
                                : 1.0f;
            corners[static_cast<size_t>(n++)] = nearPoint;
            corners[static_cast<size_t>(n++)] = nearPoint + (farPoint - nearPoint) * t;
        }
    }
    Vec3 center{0.0f};
    for (const Vec3& c : corners) {
        center += c / 8.0f;
    }
    float radius = 0.0f;
    for (const Vec3& c : corners) {
        radius = std::max(radius, glm::length(c - center));
    }
    // A sphere's size does not change as the camera turns, and rounding up to sixteenths hides
    // float noise that would alter the texel size: 10.01 becomes 10.0625.
    radius = std::max(std::ceil(radius * 16.0f) / 16.0f, 0.5f);

    Vec3 dir = math::Normalized(lightDirection);
    if (glm::dot(dir, dir) == 0.0f) {
        dir = Vec3{0.0f, -1.0f, 0.0f};
    }
    // An up vector nearly parallel to the light gives no usable sideways axis, so steep light uses
    // forward instead.
    const Quat rotation = math::LookRotation(dir, std::fabs(dir.y) > 0.99f ? math::kForward : math::kUp);
    Mat4 lightView = projection::View(Vec3{0.0f}, rotation);
    // Snap the centre to whole texels in light space so that shadows do not crawl as the camera moves.
    Vec3 lightCenter{lightView * Vec4{center, 1.0f}};
    const float texel = 2.0f * radius / static_cast<float>(std::max(shadowMapSize, 1));
    // With radius 16 and a 1024 map a texel is 0.03125, so x 1.05 snaps to 1.03125. The light view
    // sits at the origin, so this grid stays put when the camera moves.
    lightCenter.x = std::floor(lightCenter.x / texel) * texel;
    lightCenter.y = std::floor(lightCenter.y / texel) * texel;
    // Only the near side gets casterMargin, to catch casters standing between the light and the
    // visible slice.
    const Mat4 ortho = projection::Orthographic(
        lightCenter.x - radius, lightCenter.x + radius, lightCenter.y - radius, lightCenter.y + radius,
        lightCenter.z - radius - casterMargin, lightCenter.z + radius);
    return ortho * lightView;
}

} // namespace rs
