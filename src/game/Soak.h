#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class Engine;
struct CommandLine;

// The soak run (`ringsquad --soak SECONDS`): the autopilot plays the level cycle headless, level after
// level, until the wall-clock time is up, and the run reports how many levels were played, the frames,
// and the memory: the peak and final resident size, and the heap in use each time the merge grid is
// back on screen. The grid is the same place of every round, so once each level has been played once
// (templates, meshes and clips are loaded and kept on first use) its figure should stay level; one
// that keeps rising fails the run. A run too short for a whole round of the cycle still sees levels for
// the first time, so it is judged on the figures after the first level with a coarse margin only.
class Soak {
public:
    struct Sample {
        int64_t frame = 0;
        int levelsPlayed = 0;
        size_t residentBytes = 0;
        size_t heapBytes = 0;
    };

    struct Report {
        double seconds = 0.0;
        int64_t frames = 0;
        int levelsPlayed = 0;
        int levelsWon = 0;
        int rounds = 0; // times every level of the cycle had been played
        int stalls = 0; // levels given up after kStallFrames
        size_t peakResidentBytes = 0;
        size_t finalResidentBytes = 0;
        std::vector<Sample> grid; // one a return to the merge grid, the first at the start
        size_t judged = 0;        // the last samples the verdict is on
        bool growing = false;
        std::string verdict;
    };

    // A level that has not ended after this many frames (ten minutes of play) is given up: the soak
    // goes back to the merge grid, as a player would, and counts it.
    static constexpr int64_t kStallFrames = 10 * 60 * 60;
    // The autopilot's record of levels and screens is kept to its latest this many.
    static constexpr size_t kRecordLimit = 256;

    // Process memory: the resident set now and at its peak, and the bytes the program has allocated and
    // not freed (the sanitizer's own count in sanitizer builds, whose quarantine would swell the
    // resident size).
    static size_t ResidentBytes();
    static size_t PeakResidentBytes();
    static size_t HeapInUseBytes();

    // Whether heap figures of the same place keep rising: the mean of the last third against the mean of
    // the first third, above 1 MB and 2 % (`warm`: every level had been played before the first figure),
    // else above 8 MB and 25 %. Fewer than 3 figures cannot tell (`enough` false).
    static bool KeepsGrowing(const std::vector<size_t>& heap, bool warm, bool& enough, std::string& why);

    // Plays for `options.soakSeconds` (and at most `options.frames` frames when given), prints the report
    // to stdout; 0, or 1 when memory keeps growing, the run was too short to judge, or it failed.
    static int Run(Engine& engine, const CommandLine& options);
    static std::string Describe(const Report& report);
};

} // namespace rs
