// The CPU half of a frame: 500 objects of 5 meshes (and 2 materials) culled against the view and the
// shadow volume, grouped into instanced batches and packed for upload. Reports the draw calls the
// renderer would issue: one per lit batch plus one per shadow batch.
#include "platform/os/GlWindow.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace rs {
namespace {

struct Field {
    std::vector<Bounds> meshBounds;
    std::vector<RenderItem> items;
    CameraData camera;
};

Field MakeField(int count) {
    Field field;
    field.meshBounds = {Bounds{},
                        MeshData::Box().bounds,
                        MeshData::Sphere().bounds,
                        MeshData::Capsule().bounds,
                        MeshData::Cylinder().bounds,
                        MeshData::Cone().bounds};
    // A 25 × 20 block around the view, some of it off screen so culling has work.
    for (int i = 0; i < count; ++i) {
        RenderItem item;
        item.mesh = static_cast<MeshId>(1 + i % 5);
        item.material = static_cast<MaterialId>(1 + (i / 5) % 2);
        const Vec3 position{static_cast<float>(i % 25) * 1.6f - 20.0f, 0.5f,
                            static_cast<float>(i / 25) * 1.6f - 6.0f};
        item.model = math::TRS(position, math::Euler(0, static_cast<float>(i * 37 % 360), 0), Vec3{1.0f});
        field.items.push_back(item);
    }
    field.camera.position = {0, 14, -16};
    const Quat rotation = math::Euler(40, 0, 0);
    field.camera.view = projection::View(field.camera.position, rotation);
    field.camera.projection = projection::Perspective(60.0f, 720.0f / 1280.0f, 0.3f, 500.0f);
    return field;
}

void BM_FrameBuild(benchmark::State& state) {
    const Field field = MakeField(static_cast<int>(state.range(0)));
    RenderQueue queue;
    for (auto _ : state) {
        const Frustum view = projection::FrustumFromMatrix(field.camera.projection * field.camera.view);
        const Mat4 light = RenderQueue::FitShadow(field.camera, {0.3f, -1.0f, 0.5f}, 60.0f, 40.0f, 2048);
        const Frustum shadow = projection::FrustumFromMatrix(light);
        queue.Build(field.items, field.meshBounds, view, &shadow);
        benchmark::DoNotOptimize(queue.Instances().data());
    }
    state.counters["visible"] = static_cast<double>(queue.VisibleCount());
    state.counters["culled"] = static_cast<double>(queue.CulledCount());
    state.counters["shadowCasters"] = static_cast<double>(queue.ShadowCasterCount());
    state.counters["sceneDraws"] = static_cast<double>(queue.SceneBatches().size());
    state.counters["shadowDraws"] = static_cast<double>(queue.ShadowBatches().size());
    state.counters["drawCalls"] =
        static_cast<double>(queue.SceneBatches().size() + queue.ShadowBatches().size());
}
BENCHMARK(BM_FrameBuild)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The whole frame on the GL context (llvmpipe here, so the time is the software rasteriser's), at a
// small 360 × 640 target. Reports the renderer's own draw-call count for the frame.
void BM_RenderFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    GlWindow window;
    GlWindowSettings settings;
    settings.width = 360;
    settings.height = 640;
    settings.hidden = true;
    settings.swapInterval = 0;
    Renderer renderer;
    if (!window.Open(settings) || !renderer.Initialize()) {
        state.SkipWithError("no GL context");
        return;
    }
    Field field = MakeField(static_cast<int>(state.range(0)));
    const std::vector<MeshData> meshes = {MeshData::Box(), MeshData::Sphere(), MeshData::Capsule(),
                                          MeshData::Cylinder(), MeshData::Cone()};
    for (const MeshData& mesh : meshes) {
        renderer.UploadMesh(mesh);
    }
    Material a, b;
    a.color = {0.9f, 0.3f, 0.25f, 1.0f};
    b.color = {0.25f, 0.5f, 0.9f, 1.0f};
    renderer.AddMaterial(a);
    renderer.AddMaterial(b);
    RenderFrame frame;
    frame.camera = field.camera;
    frame.camera.projection = projection::Perspective(60.0f, 360.0f / 640.0f, 0.3f, 500.0f);
    frame.items = field.items;
    for (auto _ : state) {
        renderer.Render(frame, 360, 640);
        glFinish();
    }
    state.counters["drawCalls"] = renderer.Stats().drawCalls;
    state.counters["sceneDraws"] = renderer.Stats().sceneDrawCalls;
    state.counters["shadowDraws"] = renderer.Stats().shadowDrawCalls;
}
BENCHMARK(BM_RenderFrame)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
