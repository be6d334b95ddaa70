/*
 * Measures how long a battle level lasts, with the autopilot playing and with no input at all.
 * Main goes through the seeds and calls PlayOnce twice for each, which builds a whole engine on an
 * empty data folder and steps it at a fixed frame time until a win or defeat screen, or the limit,
 * ends the run. Times are therefore game seconds counted in frames, independent of the machine's
 * speed. RangeLine turns the collected runs into both the printed range and the pass or fail flag,
 * so the report and the exit status follow the same rule.
 */
#include "game/Tune.h"

#include "game/Autopilot.h"
#include "game/GameModules.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace rs {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f; // a headless run's frame
constexpr int kDefaultSeeds = 3;

// A path that is not in the world counts as not shown, so a level may lack one of the end screens.
bool Shown(const World& world, const char* path) {
    const GameObject* object = world.Find(path);
    return object != nullptr && object->activeInHierarchy();
}

// A data folder of its own for each run, so that every run starts from a new save.
class ScratchFolder {
public:
    // The process id keeps tools running side by side apart, the counter keeps the runs of one
    // process apart. A folder left by an earlier process with the same id is emptied first, or its
    // save would be picked up.
    ScratchFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("ringsquad-tune-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

std::string Seconds(double seconds) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << seconds << " s";
    return out.str();
}

// "won in 52.3 s", "lost after 31.0 s", "not over after 180.0 s"; defeats on the way in brackets.
std::string RunText(const Tune::Run& run) {
    std::string text;
    switch (run.outcome) {
    case Tune::Outcome::Won:
        text = "won in " + Seconds(run.seconds);
        break;
    case Tune::Outcome::Lost:
        text = "lost after " + Seconds(run.seconds);
        break;
    case Tune::Outcome::Undecided:
        text = "not over after " + Seconds(run.seconds);
        break;
    }
    if (run.defeats > 0) {
        text +=
            " (" + std::to_string(run.defeats) + " defeat" + (run.defeats > 1 ? "s" : "") + " on the way)";
    }
    return text;
}

// The range of the runs that ended as `wanted`, and whether all did and all lie within [low, high].
std::string RangeLine(const std::vector<Tune::Run>& runs, Tune::Outcome wanted, double low, double high,
                      bool& withinBounds) {
    std::vector<double> seconds;
    for (const Tune::Run& run : runs) {
        if (run.outcome == wanted) {
            seconds.push_back(run.seconds);
        }
    }
    // The text covers the matching runs, the flag asks for all of them. Wins at 52, 61 and 88 s
    // lie within 40 to 90 and pass; with one of the three undecided the text still gives a range
    // "across 2 of 3", but the flag is false. No runs at all is false too.
    withinBounds = !runs.empty() && seconds.size() == runs.size();
    if (seconds.empty()) {
        return "no run ended so";
    }
    const auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
    withinBounds = withinBounds && *lo >= low && *hi <= high;
    std::string text = Seconds(*lo) + " to " + Seconds(*hi) + " across " + std::to_string(seconds.size()) +
                       " of " + std::to_string(runs.size()) + " seed(s)";
    return text;
}

} // namespace

bool Tune::PlayOnce(const std::string& level, uint32_t seed, bool autopilot, Run& run, std::string& error) {
    // Declared before the engine so that it is destroyed after it: the folder must outlive the
    // engine that uses it as its data folder.
    ScratchFolder folder;
    EngineOptions options;
    options.dataDir = folder.Path();
    options.seed = seed;
    options.headless = true;
    Engine engine(options);
    std::vector<std::string> initErrors;
    if (!engine.Initialise(initErrors)) {
        error = initErrors.empty() ? "the engine did not start" : initErrors.front();
        return false;
    }
    InstallSystems(engine);
    int index = engine.SceneIndex(level);
    // A scene name wins over an index, so digits are read as a number just when no scene is called
    // that. A number too large for an int leaves index negative, and the next check refuses it.
    if (index < 0 && !level.empty() && std::all_of(level.begin(), level.end(), ::isdigit)) {
        std::from_chars(level.data(), level.data() + level.size(), index);
    }
    // Index 0 is the merge grid, which is no battle, so it is refused along with the numbers past
    // the end.
    if (index <= 0 || index >= static_cast<int>(engine.Scenes().size())) {
        error = "no battle level \"" + level + "\" in the build list (assets/build.json)";
        return false;
    }
    // As the game starts: the merge grid first (the save and the wallet live from there), then the
    // level, as the play button loads it.
    if (!engine.LoadSceneNow(0)) {
        error = "the merge grid (scene 0) does not load";
        return false;
    }
    engine.Frame(kFrameTime);
    if (!engine.LoadSceneNow(index)) {
        error = "\"" + level + "\" does not load: run `ringsquad check`";
        return false;
    }
    engine.Frame(kFrameTime);
    if (engine.world().Find("PlayerTeam") == nullptr) {
        error = "\"" + level + "\" has no \"PlayerTeam\", so it is no battle level";
        return false;
    }

    run = Run{};
    run.seed = seed;
    Autopilot pilot;
    // The cast rounds down. As a float, 1/60 is a hair too large, so the limit comes to 10799
    // frames and not 10800; that is 179.98 s, printed as 180.0 s.
    const int limit = static_cast<int>(kLimitSeconds / kFrameTime);
    int frame = 0;
    bool defeatShown = false;
    for (; frame < limit; ++frame) {
        const World& world = engine.world();
        const bool defeat = Shown(world, "Canvas/LooseScreen") || Shown(world, "Canvas/TowerLostScreen");
        // Looked at before the defeat, so a frame that shows both screens ends as won.
        if (Shown(world, "Canvas/WinScreen")) {
            run.outcome = Outcome::Won;
            break;
        }
        // Counts the moment a defeat screen appears, not the frames it stays: one that is up for
        // 60 frames is one defeat. defeatShown has to be updated after this test.
        if (defeat && !defeatShown) {
            ++run.defeats;
        }
        defeatShown = defeat;
        if (defeat && !autopilot) {
            run.outcome = Outcome::Lost;
            break;
        }
        if (autopilot) {
            // Comes before the frame is stepped, so the autopilot acts on the same state the
            // checks above have just read.
            pilot.OnFrame(engine, frame);
        }
        engine.Frame(kFrameTime);
    }
    // The loop leaves before stepping the frame in which it saw the end, so frame is the number of
    // steps taken: 3120 of them are 52.0 s. The two frames stepped while loading are not included,
    // the time spent on defeats is.
    run.seconds = frame * static_cast<double>(kFrameTime);
    if (!autopilot && run.outcome == Outcome::Lost) {
        run.defeats = 0; // the loss itself is the run's end, not a defeat on the way
    }
    return true;
}

int Tune::Main(const CommandLine& options) {
    if (options.args.empty() || options.args.size() > 2) {
        std::cerr << "usage: ringsquad tune LEVEL [SEEDS] [--seed FIRST]\n";
        return 2;
    }
    int seeds = kDefaultSeeds;
    if (options.args.size() == 2) {
        const std::string& text = options.args[1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seeds);
        // The end pointer must reach the end of the text, which refuses "3x"; the range refuses 0
        // and 101.
        if (ec != std::errc() || end != text.data() + text.size() || seeds < 1 || seeds > 100) {
            std::cerr << "ringsquad: tune: SEEDS must be a whole number from 1 to 100, not \"" << text
                      << "\"\n";
            return 2;
        }
    }
    Report report;
    report.level = options.args[0];
    // The game's own log would bury the figures: errors are kept and shown once, after them.
    Log::SetConsoleOutput(false);
    // The sink holds a reference to report, so it has to be removed before this function returns.
    // The text arrives as a view and is copied into the list.
    const int sink = Log::AddSink([&report](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error &&
            std::find(report.errors.begin(), report.errors.end(), text) == report.errors.end()) {
            report.errors.emplace_back(text);
        }
    });
    std::string error;
    bool played = true;
    for (int i = 0; i < seeds && played; ++i) {
        // Seeds run on from the first: --seed 7 with 3 seeds plays 7, 8 and 9.
        const uint32_t seed = options.seed + static_cast<uint32_t>(i);
        for (const bool withAutopilot : {true, false}) {
            Run run;
            if (!PlayOnce(report.level, seed, withAutopilot, run, error)) {
                // The break leaves just the inner loop; the cleared flag stops the outer one, and
                // the report is then not printed.
                played = false;
                break;
            }
            (withAutopilot ? report.autopilot : report.idle).push_back(run);
            // Progress goes to stderr, which leaves stdout to the report.
            std::cerr << "tune: " << report.level << " seed " << seed
                      << (withAutopilot ? " autopilot " : " idle ") << RunText(run) << '\n';
        }
    }
    Log::RemoveSink(sink);
    Log::SetConsoleOutput(true);
    if (!played) {
        std::cerr << "ringsquad: tune: " << error << '\n';
        for (const std::string& e : report.errors) {
            std::cerr << "  " << e << '\n';
        }
        return 1;
    }
    std::cout << Describe(report);
    bool winsInBounds = false;
    bool lossesInBounds = false;
    // Called for the flags alone, the texts are dropped. Describe makes the same two calls, so its
    // "yes" and "no" agree with the exit status.
    RangeLine(report.autopilot, Outcome::Won, kShortestWin, kLongestWin, winsInBounds);
    RangeLine(report.idle, Outcome::Lost, 0.0, kIdleLossWithin, lossesInBounds);
    // An error logged during play fails the command even when the times are within bounds.
    return winsInBounds && lossesInBounds && report.errors.empty() ? 0 : 1;
}

std::string Tune::Describe(const Report& report) {
    std::ostringstream out;
    // The autopilot's count stands for both ways: Main gets here only after each seed has been
    // played with and without input.
    out << "tune: " << report.level << ", from a new save, " << report.autopilot.size()
        << " seed(s) each way\n";
    out << "  autopilot:\n";
    for (const Run& run : report.autopilot) {
        out << "    seed " << run.seed << ": " << RunText(run) << '\n';
    }
    out << "  without input:\n";
    for (const Run& run : report.idle) {
        out << "    seed " << run.seed << ": " << RunText(run) << '\n';
    }
    bool winsInBounds = false;
    bool lossesInBounds = false;
    const std::string wins =
        RangeLine(report.autopilot, Outcome::Won, kShortestWin, kLongestWin, winsInBounds);
    const std::string losses = RangeLine(report.idle, Outcome::Lost, 0.0, kIdleLossWithin, lossesInBounds);
    out << "  won by the autopilot: " << wins << " (the level tests want every seed won in "
        << Seconds(kShortestWin) << " to " << Seconds(kLongestWin) << ": " << (winsInBounds ? "yes" : "no")
        << ")\n";
    out << "  lost without input: " << losses << " (the level tests want every seed lost within "
        << Seconds(kIdleLossWithin) << ": " << (lossesInBounds ? "yes" : "no") << ")\n";
    if (!report.errors.empty()) {
        out << "  " << report.errors.size() << " error(s) logged while playing:\n";
        for (const std::string& e : report.errors) {
            out << "    " << e << '\n';
        }
    }
    return out.str();
}

} // namespace rs
