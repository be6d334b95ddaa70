#include "platform/os/Files.h"
#include "progress/SaveCodec.h"
#include "progress/SaveWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// Goal: one whole save (encode, temporary file, fsync, rename over the file, fsync of the folder) well
// under a millisecond, so that saving at the end of a frame that changed the record costs no frame.
// It runs in the folder given by RS_BENCH_SAVE_DIR (the device's data folder to measure), else in the
// temporary folder.
void BM_SaveToFile(benchmark::State& state) {
    const char* dir = std::getenv("RS_BENCH_SAVE_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) /
        ("rs-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "zantoquell.qwe").string();
    rs::SaveData data;
    std::string error;
    rs::Files::Create(path, rs::SaveCodec::Encode(data), error);
    for (auto _ : state) {
        ++data.cash;
        if (!rs::Files::ReplaceAtomically(path, rs::SaveCodec::Encode(data), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond);

// What a frame that changed the record pays: handing the record to the save writer's thread (which
// then writes as BM_SaveToFile does, coalescing records that arrive while it is busy).
void BM_SaveHandOver(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rs-bench-handover-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    rs::SaveWriter::Job job;
    job.path = (folder / "zantoquell.qwe").string();
    job.sessionPath = job.path + ".session";
    {
        rs::SaveWriter writer;
        for (auto _ : state) {
            ++job.record.cash;
            writer.Submit(job);
            benchmark::DoNotOptimize(writer.TakeOutcomes());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveHandOver)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
