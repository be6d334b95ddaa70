#include "progress/SaveCodec.h"

#include <benchmark/benchmark.h>

namespace {

// Goal: decoding and validating one save file well under 20 microseconds.
void BM_DecodeSave(benchmark::State& state) {
    rs::SaveData data;
    data.gridObjs = {2, -1, 0, 3, 5, -1, 1, 0, 4};
    const auto bytes = rs::SaveCodec::Encode(data);
    for (auto _ : state) {
        auto result = rs::SaveCodec::Decode(bytes);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DecodeSave);

void BM_EncodeSave(benchmark::State& state) {
    const rs::SaveData data;
    for (auto _ : state) {
        auto bytes = rs::SaveCodec::Encode(data);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeSave);

} // namespace

BENCHMARK_MAIN();
