/*
 * Plays the game headless under the autopilot and judges from heap figures whether memory keeps
 * growing. Run drives it all: its per-frame hook follows scene changes, takes a sample whenever
 * scene 0 comes up, and then hands the frame to the autopilot. When the run is over, a tail of
 * those samples goes to KeepsGrowing, whose verdict ends up in the report that Describe prints.
 * The exit status is settled last, so the figures appear even for a run that failed. The memory
 * readings depend on Linux's /proc and on the C library or the sanitizer in use.
 */
#include "game/Soak.h"

#include "game/Autopilot.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <malloc.h>
#include <numeric>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, GCC through __SANITIZE_ADDRESS__. Both places define the
// same value, so a compiler that satisfies both tests gets a harmless repeat and not a conflict.
#define RS_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RS_SOAK_ASAN 1
#endif
#ifdef RS_SOAK_ASAN
// The sanitizer runtime's count of bytes allocated and not yet freed (its header is not shipped with
// every compiler; the function is).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace rs {
namespace {

std::string Megabytes(size_t bytes) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
    return out.str();
}

// The range must not be empty, since the sum is divided by its length. KeepsGrowing ensures this
// by asking for 3 figures first, which makes a third at least one long.
double Mean(std::vector<size_t>::const_iterator from, std::vector<size_t>::const_iterator to) {
    const double sum =
        std::accumulate(from, to, 0.0, [](double s, size_t v) { return s + static_cast<double>(v); });
    return sum / static_cast<double>(std::distance(from, to));
}

} // namespace

// The file counts in pages, and its second number is the resident set. If it cannot be read, the
// result is 0.
size_t Soak::ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

size_t Soak::PeakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024; // kilobytes on Linux
}

size_t Soak::HeapInUseBytes() {
#ifdef RS_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = ::mallinfo2();
    // uordblks leaves out the blocks malloc got straight from mmap, which hblkhd counts; without
    // the second term large allocations would be missing from the figure.
    return info.uordblks + info.hblkhd;
#else
    const struct mallinfo info = ::mallinfo(); // other C libraries (the browser build's) have the older call
    return static_cast<size_t>(info.uordblks) + static_cast<size_t>(info.hblkhd);
#endif
}

bool Soak::KeepsGrowing(const std::vector<size_t>& heap, bool warm, bool& enough, std::string& why) {
    enough = heap.size() >= 3;
    if (!enough) {
        why = "too few returns to the grid to judge (" + std::to_string(heap.size()) + ", 3 needed)";
        return false;
    }
    // Rounds down, and what lies between the two thirds is ignored: of 8 figures the first 2 are
    // set against the last 2. Averaging keeps a single odd figure from deciding a long run.
    const size_t third = heap.size() / 3;
    const double first = Mean(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(third));
    const double last = Mean(heap.end() - static_cast<std::ptrdiff_t>(third), heap.end());
    const double rise = last - first;
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << "heap at the grid " << first / (1024.0 * 1024.0)
        << " MB early, " << last / (1024.0 * 1024.0) << " MB late";
    out << (warm ? " (after a whole round; margin 1 MB and 2 %)"
                 : " (within the first round; margin 8 MB and 25 %)");
    why = out.str();
    const double megabytes = warm ? 1.0 : 8.0;
    const double share = warm ? 0.02 : 0.25;
    // Both limits must be passed, so the larger one decides. Warm, from 100 MB: a rise of 1.5 MB
    // is above 1 MB but below 2 % (2 MB) and passes as steady, while 3 MB counts as growing. Below
    // 50 MB the fixed 1 MB is the stricter limit; in the first round that point is 32 MB.
    return rise > megabytes * 1024.0 * 1024.0 && rise > share * first;
}

int Soak::Run(Engine& engine, const CommandLine& options) {
    using Clock = std::chrono::steady_clock;
    const double seconds = options.soakSeconds.value_or(60.0);
    // The autopilot keeps its latest levels only, and the samples have their room from the start, so
    // that the run's own record does not add to the heap it measures.
    Autopilot::Options pilotOptions;
    pilotOptions.recordLimit = kRecordLimit;
    Autopilot autopilot(pilotOptions);
    Report report;
    // Room for two returns to the grid a second (a fast machine manages about one in two seconds).
    report.grid.reserve(static_cast<size_t>(std::clamp(seconds * 2.0, 64.0, 65536.0)));
    // Scene 0 is the merge grid and the levels are 1 to levelScenes - 1, so a round is complete
    // after levelScenes - 1 different scenes.
    const int levelScenes = engine.SceneCount();
    std::set<int> playedThisRound;
    int firstWarm = -1;     // the first grid sample after a whole round
    double loadedAt = -1.0; // game time of the last scene load (a restart reloads the same scene)
    int64_t loadFrame = 0;
    int lastScene = -1;
    int64_t frames = 0;
    const auto start = Clock::now();
    auto autopilotHook = autopilot.Hook();
    CommandLine run = options;
    // Without a frame limit the clock alone ends the run, through Quit in the hook below.
    run.frames = options.frames.value_or(std::numeric_limits<int64_t>::max());
    run.screenshotFile.clear();
    const int status = HeadlessRunner::Run(engine, run, [&](Engine& e, int64_t frame) {
        frames = frame + 1;
        const int scene = e.ActiveSceneIndex();
        if (e.time().levelLoadTime != loadedAt || scene != lastScene) {
            loadedAt = e.time().levelLoadTime;
            loadFrame = frame;
        } else if (scene > 0 && frame - loadFrame >= kStallFrames) {
            ++report.stalls;
            Log::Warning("soak: " + e.Scenes()[static_cast<size_t>(scene)].name + " has run " +
                         std::to_string(kStallFrames) + " frames without an end; back to the merge grid");
            // loadFrame is moved on as well, so a scene still up on the next frame is not counted
            // as stalled a second time.
            e.RequestScene(0);
            loadFrame = frame;
        }
        // lastScene starts at -1, so the first frame counts as a change too and gives the sample
        // from before any play.
        if (scene != lastScene) {
            lastScene = scene;
            if (scene > 0 && scene < levelScenes) {
                // A set, so a level played again does not bring the round nearer to its end. With
                // 5 scenes it takes levels 1, 2, 3 and 4 in any order; then the set starts empty
                // for the next round.
                playedThisRound.insert(scene);
                if (static_cast<int>(playedThisRound.size()) == levelScenes - 1) {
                    ++report.rounds;
                    playedThisRound.clear();
                }
            } else if (scene == 0) {
                report.grid.push_back(
                    Sample{frame, autopilot.LevelsPlayed(), ResidentBytes(), HeapInUseBytes()});
                if (report.rounds > 0 && firstWarm < 0) {
                    firstWarm = static_cast<int>(report.grid.size()) - 1;
                }
            }
        }
        // Runs after the sampling, so a grid sample is taken before the autopilot does anything on
        // that frame.
        autopilotHook(e, frame);
        if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) {
            e.Quit();
        }
    });
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    report.frames = frames;
    report.levelsPlayed = autopilot.LevelsPlayed();
    report.levelsWon = autopilot.LevelsWon();
    report.peakResidentBytes = PeakResidentBytes();
    report.finalResidentBytes = ResidentBytes();

    // Judged on the grid after the first whole round, or else after the first level (the first figure is
    // from before anything was played).
    const bool warm = firstWarm >= 0 && report.grid.size() - static_cast<size_t>(firstWarm) >= 3;
    // A completed round is not enough by itself: with 12 samples and firstWarm at 10 just 2 are
    // left, so the judgement falls back to everything from index 1 with the coarse margins.
    const size_t from = warm ? static_cast<size_t>(firstWarm) : std::min<size_t>(1, report.grid.size());
    std::vector<size_t> judged;
    for (size_t i = from; i < report.grid.size(); ++i) {
        judged.push_back(report.grid[i].heapBytes);
    }
    report.judged = judged.size();
    bool enough = false;
    report.growing = KeepsGrowing(judged, warm, enough, report.verdict);
    std::cout << Describe(report) << std::flush;
    if (status != 0) {
        Log::Error("soak: the run failed (status " + std::to_string(status) + ")");
        return 1;
    }
    // Too few figures also fail the run, because KeepsGrowing then returns false without having
    // compared anything.
    if (!enough) {
        Log::Error("soak: " + report.verdict + "; give it more time");
        return 1;
    }
    if (report.growing) {
        Log::Error("soak: memory keeps growing: " + report.verdict);
        return 1;
    }
    return 0;
}

std::string Soak::Describe(const Report& report) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1);
    out << "soak: " << report.seconds << " s, " << report.frames << " frames, " << report.levelsPlayed
        << " levels played (" << report.levelsWon << " won), " << report.rounds
        << " rounds of the level cycle, " << report.grid.size() << " returns to the grid, " << report.stalls
        << " levels given up after " << Soak::kStallFrames << " frames\n";
    out << "soak: resident memory peak " << Megabytes(report.peakResidentBytes) << ", final "
        << Megabytes(report.finalResidentBytes) << '\n';
    out << "soak: heap in use at the grid (judged from '|'):";
    for (size_t i = 0; i < report.grid.size(); ++i) {
        // The judged samples are the tail of the list: with 10 samples and 7 judged, the mark goes
        // before index 3.
        if (report.judged > 0 && i == report.grid.size() - report.judged) {
            out << " |";
        }
        out << ' ' << std::setprecision(2)
            << static_cast<double>(report.grid[i].heapBytes) / (1024.0 * 1024.0);
    }
    out << " MB\n";
    out << "soak: " << (report.growing ? "memory keeps growing: " : "memory steady: ") << report.verdict
        << '\n';
    return out.str();
}

} // namespace rs
