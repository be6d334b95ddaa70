#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/UiShapes.h"

#include <benchmark/benchmark.h>

namespace rs {
namespace {

const Font& Regular() {
    static Font font = [] {
        Font f;
        f.Load(Font::DefaultRegularPath(), Font::kRegularTextureId);
        return f;
    }();
    return font;
}

void BM_FontLoad(benchmark::State& state) {
    for (auto _ : state) {
        Font font;
        benchmark::DoNotOptimize(font.Load(Font::DefaultRegularPath(), Font::kRegularTextureId));
    }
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
        list.Clear();
        UiDrawWriter writer(list);
        for (int i = 0; i < 40; ++i) {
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
            UiShapes::Ring(writer, {50, 50}, 40.0f, 50.0f, Vec4{1}, {FillMethod::Radial360, 0.7f});
        }
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_Shapes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
