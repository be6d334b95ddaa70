/*
 * Exercises RenderQueue on the CPU alone, with no window or graphics context. Build takes a flat
 * item list, mesh bounds, the view frustum and an optional shadow frustum, and leaves sorted
 * batches for the lit and shadow passes, each a range into the one Instances() array. A queue can
 * be built again, and the new result replaces the old one. FitShadow is tested apart from Build,
 * by turning its light matrix into a frustum and probing points.
 */
#include "platform/render/RenderQueue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace rs {
namespace {

struct Scene {
    // Six entries cover mesh ids 1 to 5 plus slot 0, the id that means no mesh.
    std::vector<Bounds> meshBounds = std::vector<Bounds>(6, Bounds{{0, 0, 0}, {0.5f, 0.5f, 0.5f}});
    Frustum view = projection::FrustumFromMatrix(projection::Perspective(60.0f, 0.5625f, 0.3f, 200.0f) *
                                                 projection::View({0, 20, -30}, math::Euler(30, 0, 0)));
};

// 500 items: 5 meshes × 2 materials spread over a 25 × 20 field in front of the camera.
std::vector<RenderItem> Field() {
    std::vector<RenderItem> items;
    // Mesh changes every item and material every five, so the pairs repeat after ten: i = 7 gives
    // mesh 3, material 2. Each of the ten pairs occurs 50 times.
    for (uint32_t i = 0; i < 500; ++i) {
        RenderItem item;
        item.mesh = 1 + i % 5;
        item.material = 1 + (i / 5) % 2;
        // Items run along x first, then z: i = 26 lands at x = -5.5, z = 1. The order check in the
        // batching test relies on this.
        const float x = static_cast<float>(i % 25) - 12.0f;
        const float z = static_cast<float>(i / 25);
        item.model = math::TRS({x * 0.5f, 0, z}, math::kIdentity, Vec3{1.0f});
        items.push_back(item);
    }
    return items;
}

TEST(RenderQueue, GroupsRepeatedMeshesIntoFewBatches) {
    Scene scene;
    const std::vector<RenderItem> items = Field();
    RenderQueue queue;
    // Passing the view frustum for shadows too makes the same 500 items casters, hence 1000
    // instances in all.
    queue.Build(items, scene.meshBounds, scene.view, &scene.view);
    EXPECT_EQ(queue.VisibleCount(), 500u);
    EXPECT_EQ(queue.SceneBatches().size(), 10u); // 5 meshes × 2 materials
    EXPECT_EQ(queue.ShadowBatches().size(), 5u); // material does not matter for depth
    EXPECT_EQ(queue.Instances().size(), 1000u);
    uint32_t total = 0;
    for (size_t b = 0; b < queue.SceneBatches().size(); ++b) {
        const DrawBatch& batch = queue.SceneBatches()[b];
        total += batch.instanceCount;
        // Sorted by (mesh, material); items keep their order inside the batch.
        if (b > 0) {
            const DrawBatch& prev = queue.SceneBatches()[b - 1];
            EXPECT_LT(std::make_pair(prev.mesh, prev.material), std::make_pair(batch.mesh, batch.material));
        }
        for (uint32_t k = 1; k < batch.instanceCount; ++k) {
            const Vec4 a = queue.Instances()[batch.firstInstance + k - 1].model[3];
            const Vec4 c = queue.Instances()[batch.firstInstance + k].model[3];
            EXPECT_TRUE(a.z < c.z || (a.z == c.z && a.x < c.x));
        }
    }
    EXPECT_EQ(total, 500u);
}

TEST(RenderQueue, CullsInvisibleAndSkipsBadItems) {
    Scene scene;
    std::vector<RenderItem> items(5);
    items[0].mesh = 1;
    items[0].model = math::TRS({0, 0, 10}, math::kIdentity, Vec3{1.0f}); // visible
    items[1].mesh = 1;
    items[1].model = math::TRS({0, 0, -100}, math::kIdentity, Vec3{1.0f}); // behind the camera
    items[2].mesh = 42;                                                    // unknown mesh
    items[3].mesh = 0;                                                     // none
    items[4].mesh = 2;
    // Comparisons with NaN are false, so a bare plane test could let this known mesh through; it
    // must count as culled.
    items[4].model[3].x = std::numeric_limits<float>::quiet_NaN();
    items[1].castShadows = true;
    RenderQueue queue;
    const Frustum everything =
        projection::FrustumFromMatrix(projection::Orthographic(-500, 500, -500, 500, -500, 500));
    queue.Build(items, scene.meshBounds, scene.view, &everything);
    EXPECT_EQ(queue.VisibleCount(), 1u);
    EXPECT_EQ(queue.CulledCount(), 4u);
    // The box behind the camera still casts a shadow into view.
    EXPECT_EQ(queue.ShadowCasterCount(), 2u);
    ASSERT_EQ(queue.SceneBatches().size(), 1u);
    EXPECT_EQ(queue.SceneBatches()[0].instanceCount, 1u);

    // A null shadow frustum turns the shadow pass off and must also clear the batches left by the
    // previous Build.
    queue.Build(items, scene.meshBounds, scene.view, nullptr);
    EXPECT_TRUE(queue.ShadowBatches().empty());
}

TEST(RenderQueue, ShadowFitCoversTheViewAndIsFinite) {
    CameraData camera;
    // A 40 degree pitch from 12 up meets the ground 12 / tan 40 = 14.3 ahead, at about z = 0.3, so
    // the view is centred near the origin.
    camera.position = {0, 12, -14};
    const Quat rotation = math::Euler(40, 0, 0);
    camera.view = projection::View(camera.position, rotation);
    camera.projection = projection::Perspective(60.0f, 0.5625f, 0.3f, 500.0f);
    const Mat4 light = RenderQueue::FitShadow(camera, {0.3f, -1.0f, 0.4f}, 40.0f, 20.0f, 2048);
    const Frustum volume = projection::FrustumFromMatrix(light);
    // The point the camera looks at on the ground and a point just above it are covered.
    EXPECT_TRUE(volume.Contains({0, 0, 0}));
    EXPECT_TRUE(volume.Contains({0, 2, 0}));
    // A volume that took in everything would pass the two checks above, but not this one.
    EXPECT_FALSE(volume.Contains({0, 0, 400}));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(std::isfinite(light[c][r]));
        }
    }
    // Straight down light works too.
    const Mat4 down = RenderQueue::FitShadow(camera, {0, -1, 0}, 40.0f, 20.0f, 2048);
    // This direction is parallel to the usual up vector, where a basis built from their cross
    // product collapses.
    EXPECT_TRUE(projection::FrustumFromMatrix(down).Contains({0, 0, 0}));
}

} // namespace
} // namespace rs
