// rs_save_crashtest: kills the game with SIGKILL at random moments while it saves, and checks after
// every kill that the save file is whole: the record from before the run or a later one, never a part,
// never judged broken by the next start. See docs/crashtest.md.

#include "progress/SaveCodec.h"
#include "progress/SaveData.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Settings of one test run. A kill count above 0 decides when to stop, and the time limit then
// plays no part.
struct Options {
    std::string game;
    long kills = 0;      // 0: as many as fit in `seconds`
    double seconds = 30; // used when kills is 0
    unsigned seed = 0;   // 0: from the clock
    int maxDelayMs = 1500;
    std::string folder; // "" = a new temporary folder, removed at the end
    bool verbose = false;
};

// Printed when Parse returns nothing, which covers bad options as well as --help; both end with
// status 2.
const char* kUsage =
    R"(usage: rs_save_crashtest --game PATH [--kills N | --seconds S] [--seed N] [--max-delay MS]
                         [--folder DIR] [--verbose]
  Runs PATH (the ringsquad program) headless with the autopilot on one data folder, pressing G (save)
  every other frame, and kills it with SIGKILL after a random 0 … MS milliseconds (default 1500), again
  and again. After every kill the save file must decode whole and be the record from before the run or
  a later one; the next start must find it sound. Every tenth run a second copy is started on the same
  folder and must refuse. Exit status 0 when every check held, 1 on the first failure, 2 on bad usage.
)";

// Returns nothing for an unknown option, an option without its value, a missing --game, a negative
// kill count or a time that is not positive.
std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves i on to the value, so that the loop continues behind it. At the end of the
        // arguments it gives null and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        // The order matters: --help is compared first, so it is recognised without needing a value
        // after it.
        if (a == "--help" || (v = value()) == nullptr) {
            return std::nullopt;
        }
        if (a == "--game") {
            o.game = v;
        } else if (a == "--kills") {
            o.kills = std::strtol(v, nullptr, 10);
        } else if (a == "--seconds") {
            o.seconds = std::strtod(v, nullptr);
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--max-delay") {
            // At least 1, because a negative limit would turn the range of the random delay upside
            // down.
            o.maxDelayMs = std::max(1, std::atoi(v));
        } else if (a == "--folder") {
            o.folder = v;
        } else {
            return std::nullopt;
        }
    }
    // The time must be positive even when --kills is given; its default of 30 takes care of that.
    if (o.game.empty() || o.kills < 0 || o.seconds <= 0) {
        return std::nullopt;
    }
    return o;
}

// A file that cannot be opened gives an empty vector, which is left to the decoder to judge.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a game can be started on the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Describe(const rs::SaveData& d) {
    std::string grid;
    for (int v : d.gridObjs) {
        // The comma goes before each value but the first, giving for example 1,0,2.
        grid += (grid.empty() ? "" : ",") + std::to_string(v);
    }
    return "cash " + std::to_string(d.cash) + ", level " + std::to_string(d.actualLevelNumber) + ", index " +
           std::to_string(d.lastLevelIndex) + ", bought " + std::to_string(d.membersBought) + ", grid [" +
           grid + "]";
}

// A record to start from: a wallet that buys for many runs, one unit, past the first level (so the game
// opens on the merge grid, where the autopilot buys and merges and every action changes the record).
rs::SaveData Seed() {
    // Must differ from a default SaveData, which main takes as the sign to write a fresh record.
    // Fields not set here keep their defaults.
    rs::SaveData d;
    d.cash = 900'000'000;
    d.actualLevelNumber = 2;
    return d;
}

pid_t Spawn(const Options& o, const fs::path& folder, const fs::path& script, const fs::path& log) {
    const pid_t pid = ::fork();
    // The parent leaves here with the child's id; everything below runs in the child.
    if (pid != 0) {
        return pid;
    }
    // Appending lets all runs, and two copies at once, share one log without overwriting each
    // other. This descriptor closes at exec, while its duplicates on 1 and 2 stay open for the
    // game.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Kept in named strings so that the pointers handed to execl stay valid for the call.
    const std::string dir = folder.string();
    const std::string input = script.string();
    ::execl(o.game.c_str(), o.game.c_str(), "--headless", "--autoplay", "--frames", "100000000", "--data-dir",
            dir.c_str(), "--input", input.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec failed. The child then leaves through _exit, which skips the exit
    // handlers and buffered output copied from the parent, and its status 127 reaches main as a
    // game that ended by itself.
    std::perror("exec");
    ::_exit(127);
}

// Waits up to `timeout` for the child; its exit status, or -1 when it is still running.
int WaitFor(pid_t pid, std::chrono::milliseconds timeout) {
    // The child is polled every 5 ms and the deadline is tested after the poll, so a timeout of 0
    // still makes one check.
    const auto end = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // The child has been reaped at this point. Death by a signal is reported as 128 plus
            // its number, so SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (Clock::now() >= end) {
            // The child is neither stopped nor reaped here; that is left to the caller.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Names in the folder that begin with the prefix, in no particular order. A folder that cannot be
// read gives an empty list instead of an exception.
std::vector<std::string> Matching(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the very start of the name.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed = Parse(argc, argv);
    if (!parsed) {
        std::cerr << kUsage;
        return 2;
    }
    const Options& o = *parsed;
    // Printed below, so that the same series of delays can be drawn again with --seed. Where each
    // kill falls within a save still depends on the machine's timing.
    const unsigned seed =
        o.seed != 0 ? o.seed : static_cast<unsigned>(Clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    const bool own = o.folder.empty();
    // The process id keeps test runs going on at the same time in separate folders.
    const fs::path root =
        own ? fs::temp_directory_path() / ("rs-crashtest-" + std::to_string(::getpid())) : fs::path(o.folder);
    // Only the data folder is emptied, so other contents of a folder given by the user stay,
    // including an earlier log, which is then added to.
    fs::remove_all(root / "data");
    fs::create_directories(root / "data");
    const fs::path data = root / "data";
    const fs::path save = data / "zantoquell.qwe";
    const fs::path script = root / "save-often.txt";
    const fs::path log = root / "game.log";
    {
        // The inner block closes the stream, so the script is complete on disk before the first
        // game reads it.
        std::ofstream out(script);
        out << "# G saves; every other frame\n";
        for (int frame = 0; frame < 60000; frame += 2) {
            out << frame << " key G\n";
        }
    }
    std::cout << "crash test: seed " << seed << ", data folder " << data << "\n";

    long kills = 0;
    long changes = 0;
    long reseeds = 0;
    long refusals = 0;
    long runsWithTemporaries = 0;
    std::optional<rs::SaveData> old; // the record before the current run (none before the first create)
    // Temporary files seen after earlier kills that no saving run has followed yet.
    std::set<std::string> staleBefore;
    long unchangedRuns = 0;
    const auto start = Clock::now();
    // Returns 1 so that a caller can report and leave main in one statement. That skips the
    // cleanup at the end, which keeps the folder for inspection.
    auto fail = [&](const std::string& what) {
        std::cout << "FAIL after " << kills << " kills: " << what << "\n  (folder kept: " << root << ", log "
                  << log << ")\n";
        return 1;
    };
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // Tested between runs only, so the last run may go past the time limit.
        if (o.kills > 0 ? kills >= o.kills : elapsed >= o.seconds) {
            break;
        }
        // The new game's record (whose wallet buys nothing) and a grid that has stopped changing get a
        // fresh record, so that saves keep carrying news.
        if (old && (*old == rs::SaveData{} || unchangedRuns >= 8)) {
            // The file and old have to change together: the fresh record has fewer members bought,
            // and compared with the former one it would look like a save that went back.
            WriteBytes(save, rs::SaveCodec::Encode(Seed()));
            old = Seed();
            unchangedRuns = 0;
            ++reseeds;
        }
        std::error_code timeError;
        // Read before the game starts, to tell later whether this run wrote the file. A missing
        // file sets the error code, which means there was none before.
        const auto writtenBefore = fs::last_write_time(save, timeError);
        const bool existedBefore = !timeError;
        const pid_t game = Spawn(o, data, script, log);
        // A delay of 0 is possible, so some kills fall while the game is still starting.
        const int delay = std::uniform_int_distribution<int>(0, o.maxDelayMs)(random);
        // True at 9, 19, 29 kills and so on, that is, in every tenth run.
        if (kills % 10 == 9) {
            // A second copy on the same folder must refuse while the first runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The second copy is tried only when the lock file is there and the first game is
            // still running; otherwise there would be nothing to refuse it.
            if (fs::exists(data / "ringsquad.lock") && WaitFor(game, std::chrono::milliseconds(0)) == -1) {
                const pid_t second = Spawn(o, data, script, log);
                const int status = WaitFor(second, std::chrono::seconds(20));
                if (status == -1) {
                    ::kill(second, SIGKILL);
                    ::waitpid(second, nullptr, 0);
                    ::kill(game, SIGKILL);
                    ::waitpid(game, nullptr, 0);
                    return fail("a second copy on the same data folder did not refuse to start");
                }
                // Only status 1 counts as a refusal. A failed exec (127) or a crash (128 and up)
                // must not pass for one.
                if (status != 1) {
                    ::kill(game, SIGKILL);
                    ::waitpid(game, nullptr, 0);
                    return fail("a second copy on the same data folder ended with status " +
                                std::to_string(status) + ", not 1");
                }
                ++refusals;
            }
        }
        // Running out of time is the wanted result here: −1 means the game was still running and
        // can be killed. In runs with a second copy the delay starts only after that check.
        const int early = WaitFor(game, std::chrono::milliseconds(delay));
        if (early != -1) {
            return fail("the game ended by itself (status " + std::to_string(early) +
                        ") before it was killed");
        }
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
        // The waitpid above returned only after the game had gone, so it no longer writes while
        // the folder is examined.
        ++kills;

        // The file: absent only while no run has created it yet.
        std::error_code ec;
        if (!fs::exists(save, ec)) {
            // Once one whole record has been seen, the file may never be missing again, not even
            // for a moment between two versions.
            if (old) {
                return fail("the save file is gone");
            }
            continue;
        }
        const auto bytes = ReadBytes(save);
        const auto decoded = rs::SaveCodec::Decode(bytes);
        // Each save must be decodable whatever the moment of the kill, so a partly written file
        // ends the test here.
        if (!decoded.ok()) {
            return fail("the save file is not a whole record (" + std::to_string(bytes.size()) +
                        " bytes): " + decoded.error);
        }
        const rs::SaveData& now = decoded.data;
        if (old && !(now == *old)) {
            // A later record: the game only buys and advances, it never sells or goes back.
            if (now.membersBought < old->membersBought || now.actualLevelNumber < old->actualLevelNumber) {
                return fail("the save went back: was " + Describe(*old) + ", is " + Describe(now));
            }
            ++changes;
            unchangedRuns = 0;
        } else if (old) {
            // Counted only when there was a record to compare with; the first one found moves
            // neither counter.
            ++unchangedRuns;
        }
        if (kills % 100 == 0) {
            std::cout << kills << " kills, " << changes << " changes of the save between kills" << std::endl;
        }
        if (o.verbose) {
            std::cout << "kill " << kills << " after " << delay << " ms: " << Describe(now) << "\n";
        }
        // The next run is compared with this record, so a step back between any two neighbouring
        // runs shows up.
        old = now;
        // Nothing was judged broken; killed writers' temporaries are gone by the next start.
        for (const std::string& prefix :
             {std::string("zantoquell.qwe.corrupt"), std::string("zantoquell.qwe.session")}) {
            if (!Matching(data, prefix).empty()) {
                return fail("a start judged the save unusable: " + Matching(data, prefix).front());
            }
        }
        const auto temporaries = Matching(data, "zantoquell.qwe.tmp");
        // A run that saved has loaded first, and loading removes what killed writers left.
        const bool saved = !existedBefore || fs::last_write_time(save, ec) != writtenBefore;
        for (const std::string& name : temporaries) {
            // Say kill 5 leaves a temporary. If run 6 is killed before it saves, the file may
            // still be there; once run 7 has saved, it must be gone.
            if (saved && staleBefore.contains(name)) {
                return fail("the killed writer's " + name + " outlived a start that saved");
            }
        }
        // Counts kills that left something behind, not the number of files.
        runsWithTemporaries += temporaries.empty() ? 0 : 1;
        // After a run that saved, all earlier names have just been checked, so only what this kill
        // left is carried on.
        if (saved) {
            staleBefore.clear();
        }
        staleBefore.insert(temporaries.begin(), temporaries.end());
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::cout << "crash test passed: " << kills << " kills in " << static_cast<long>(elapsed)
              << " s; the save changed " << changes << " times between kills, " << runsWithTemporaries
              << " kills left a temporary file (removed at the next start), " << refusals
              << " second copies refused, " << reseeds << " fresh records\n";
    // Only the folder made by this program is removed; one given with --folder stays, with its log
    // and last save.
    if (own) {
        fs::remove_all(root);
    }
    return 0;
}
