#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct CommandLine;

// The level designer's measuring tool (`ringsquad tune LEVEL [SEEDS]`): plays one battle level
// headless from a new save, SEEDS times each way (default 3, seeds from --seed on): by the autopilot,
// as `--autoplay` plays it (continuing after a defeat as a player may, which the clock counts), and
// without any input. It prints the game seconds each run took to its end and the range across the
// seeds, the two numbers the level tests hold a level to (won by the autopilot in 40 to 90 s, lost
// without input within 120 s).
class Tune {
public:
    // How one run ended.
    enum class Outcome { Won, Lost, Undecided };
    struct Run {
        uint32_t seed = 0;
        Outcome outcome = Outcome::Undecided;
        double seconds = 0.0; // game seconds from the level's start to its end (or to the limit)
        int defeats = 0;      // defeat screens on the way (the autopilot continues or restarts)
    };
    struct Report {
        std::string level;
        std::vector<Run> autopilot;
        std::vector<Run> idle;
        std::vector<std::string> errors; // errors the game logged, each once
    };

    // A run that has not ended after this many game seconds is given up as undecided.
    static constexpr double kLimitSeconds = 180.0;
    // The level tests' bounds, printed beside the figures.
    static constexpr double kShortestWin = 40.0;
    static constexpr double kLongestWin = 90.0;
    static constexpr double kIdleLossWithin = 120.0;

    // Plays `level` (a scene name or index of the build list) once from a new save in a fresh data
    // folder; `autopilot` false leaves the squad without input. False with `error` when the level
    // cannot be played (not in the build list, not a battle level, errors in its data).
    static bool PlayOnce(const std::string& level, uint32_t seed, bool autopilot, Run& run,
                         std::string& error);

    // The command: plays, prints Describe() to stdout; 0, or 1 when the level could not be played or
    // a run ended outside the level tests' bounds, 2 on wrong arguments.
    static int Main(const CommandLine& options);
    static std::string Describe(const Report& report);
};

} // namespace rs
