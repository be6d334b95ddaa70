#include "TestEngine.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiShapes.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace rs {
namespace {

// Loaded on the first call and then shared. Being static, the font outlives the layouts that hold
// a pointer to it.
const Font& Regular() {
    static Font font = [] {
        Font f;
        f.Load(Font::DefaultRegularPath(), Font::kRegularTextureId);
        return f;
    }();
    return font;
}

void BM_FontLoad(benchmark::State& state) {
    // A new Font each time makes every iteration do a full load; freeing it is timed as well.
    for (auto _ : state) {
        Font font;
        benchmark::DoNotOptimize(font.Load(Font::DefaultRegularPath(), Font::kRegularTextureId));
    }
    // Regular() may load its own copy here, after the loop, so that load is not timed.
    state.counters["atlasWidth"] = Regular().AtlasWidth();
    state.counters["atlasHeight"] = Regular().AtlasHeight();
}
BENCHMARK(BM_FontLoad)->Unit(benchmark::kMillisecond);

// A screenful of labels: 40 wrapped rich-text labels of a tuning-panel line each.
void BM_LayoutLabels(benchmark::State& state) {
    const TextLayout layout(&Regular(), nullptr);
    TextSettings settings;
    settings.fontSize = 28.0f;
    settings.alignment = TextAnchor::MiddleCenter;
    UiDrawList list;
    for (auto _ : state) {
        // Without this the vertices of all iterations would pile up and the list would keep
        // growing during the measurement.
        list.Clear();
        UiDrawWriter writer(list);
        for (int i = 0; i < 40; ++i) {
            // The text mixes a colour tag with Cyrillic and Latin characters, so tag parsing and
            // multi-byte decoding are part of the cost. The labels share one place, which does not
            // matter because nothing is drawn.
            layout.Layout("<color=yellow>Скорость:</color> 12.5 номер контейнера: 3", {{0, 0}, {300, 80}},
                          settings, &writer);
        }
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_LayoutLabels)->Unit(benchmark::kMicrosecond);

// Health bars and cooldown rings: 60 bars with a fill and 10 radial rings.
void BM_Shapes(benchmark::State& state) {
    UiDrawList list;
    for (auto _ : state) {
        list.Clear();
        UiDrawWriter writer(list);
        for (int i = 0; i < 60; ++i) {
            UiShapes::RoundedRectangle(writer, {{0, 0}, {80, 12}}, 4.0f, Vec4{1},
                                       {FillMethod::Horizontal, 0.6f});
        }
        for (int i = 0; i < 10; ++i) {
            // A 0.7 radial fill covers 252 of the 360 degrees, in a band between the radii 40 and
            // 50.
            UiShapes::Ring(writer, {50, 50}, 40.0f, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.7f});
        }
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_Shapes)->Unit(benchmark::kMicrosecond);

// A battle's world-space health bars: 500 fighters' bars (a rounded background and a rounded fill,
// as the fighter templates have them) on a 100 × 100 m field seen by a battle camera, of which
// about 70 are on screen; the interface's whole LateFrame (find, lay out, draw).
void BM_WorldHealthBars(benchmark::State& state) {
    Log::SetConsoleOutput(false);
    RegisterUiTypes();
    test::TestEngine t;
    InstallUi(t.engine());
    std::string objects;
    for (int i = 0; i < 500; ++i) {
        const float x = -50.0f + 100.0f * static_cast<float>(i % 25) / 24.0f;
        const float z = -50.0f + 100.0f * static_cast<float>(i / 25) / 19.0f;
        objects += std::string(i ? "," : "") + R"({"name": "Bar", "position": [)" + std::to_string(x) +
                   ", 2.6, " + std::to_string(z) + R"(], "scale": [-0.01, 0.01, 0.01],
          "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                         {"type": "RectTransform", "sizeDelta": [110, 16]}],
          "children": [{"name": "Background", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "color": "#1E2230", "shape": "RoundedRectangle", "cornerRadius": 6}],
            "children": [{"name": "Fill", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.6, 1], "sizeDelta": [-4, -4]},
              {"type": "Image", "color": "#E8473C", "shape": "RoundedRectangle", "cornerRadius": 5,
               "fillMethod": "Horizontal"}]}]}]})";
    }
    if (!t.LoadScene(R"({"objects": [)" + objects + "]}")) {
        state.SkipWithError("scene failed to load");
        return;
    }
    UiSystem* ui = t.engine().GetSystem<UiSystem>();
    UiCameraView camera;
    const Vec3 eye{0.0f, 30.0f, -30.0f};
    camera.rotation = math::Euler(45.0f, 0.0f, 0.0f);
    camera.view = glm::lookAt(eye, eye + camera.rotation * math::kForward, math::kUp);
    camera.projection = glm::perspective(glm::radians(60.0f), 720.0f / 1280.0f, 0.3f, 500.0f);
    ui->SetCameraProvider([&camera] { return camera; });
    // The second argument: whether the camera slides a little every frame (as it follows the
    // player), which moves every bar on the screen. The first: how many bars (in creation order, spread over
    // the field) take a new fill every frame; the others stand still.
    std::vector<UiImage*> fills;
    t.engine().world().FindObjectsOfType(fills);
    std::erase_if(fills, [](const UiImage* image) { return image->name() != "Fill"; });
    fills.resize(std::min(fills.size(), static_cast<size_t>(state.range(0))));
    float fill = 0.0f;
    size_t laidOut = 0;
    for (auto _ : state) {
        fill = fill >= 1.0f ? 0.0f : fill + 0.01f;
        if (state.range(1) != 0) {
            const Vec3 slid = eye + Vec3{fill, 0.0f, 0.0f};
            camera.view = glm::lookAt(slid, slid + camera.rotation * math::kForward, math::kUp);
        }
        for (UiImage* image : fills) {
            image->SetFillAmount(fill);
        }
        ui->LateFrame();
        laidOut = ui->LaidOutWorldCanvases();
        benchmark::DoNotOptimize(ui->DrawList().vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(ui->DrawList().vertices.size());
    state.counters["laid_out"] = static_cast<double>(laidOut);
    ui->SetCameraProvider(nullptr);
}
BENCHMARK(BM_WorldHealthBars)
    ->Args({0, 0})
    ->Args({50, 0})
    ->Args({500, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
