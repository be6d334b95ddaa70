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

struct Options {
    std::string game;
    long kills = 0;      // 0: as many as fit in `seconds`
    double seconds = 30; // used when kills is 0
    unsigned seed = 0;   // 0: from the clock
    int maxDelayMs = 1500;
    std::string folder; // "" = a new temporary folder, removed at the end
    bool verbose = false;
    int jobs = 1; // copies run side by side, each on a folder of its own
};

const char* kUsage =
    R"(usage: rs_save_crashtest --game PATH [--kills N | --seconds S] [--seed N] [--max-delay MS]
                         [--folder DIR] [--jobs N] [--verbose]
  Runs PATH (the ringsquad program) headless with the autopilot on one data folder, pressing G (save)
  every other frame, and kills it with SIGKILL after a random 0 … MS milliseconds (default 1500), again
  and again. After every kill the save file must decode whole and be the record from before the run or
  a later one; the next start must find it sound. Every tenth run a second copy is started on the same
  folder and must refuse. With --jobs N, N such loops run side by side, each on a folder of its own
  (job-1 … job-N below the folder) with a seed of its own, sharing the kills. Exit status 0 when every
  check held, 1 on the first failure, 2 on bad usage.
)";

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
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
            o.maxDelayMs = std::max(1, std::atoi(v));
        } else if (a == "--folder") {
            o.folder = v;
        } else if (a == "--jobs") {
            o.jobs = std::atoi(v);
        } else {
            return std::nullopt;
        }
    }
    if (o.game.empty() || o.kills < 0 || o.seconds <= 0 || o.jobs < 1 || o.jobs > 64) {
        return std::nullopt;
    }
    return o;
}

// A file that cannot be opened gives an empty vector, which is left to the decoder to judge.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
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

// What one loop of runs and kills saw.
struct Tally {
    long kills = 0;
    long changes = 0;
    long reseeds = 0;
    long refusals = 0;
    long runsWithTemporaries = 0;
};

// Runs and kills the game on root/data until `killGoal` kills (or o.seconds when 0), or until a file
// `stop` appears (another job failed); 0 when every check held, 1 on the first failure. `tag` starts
// every line it prints.
int KillLoop(const Options& o, const fs::path& root, unsigned seed, long killGoal, const fs::path& stop,
             const std::string& tag, Tally& tally) {
    std::mt19937 random(seed);
    fs::remove_all(root / "data");
    fs::create_directories(root / "data");
    const fs::path data = root / "data";
    const fs::path save = data / "zantoquell.qwe";
    const fs::path script = root / "save-often.txt";
    const fs::path log = root / "game.log";
    {
        std::ofstream out(script);
        out << "# G saves; every other frame\n";
        for (int frame = 0; frame < 60000; frame += 2) {
            out << frame << " key G\n";
        }
    }
    std::cout << tag << "crash test: seed " << seed << ", data folder " << data << std::endl;

    long& kills = tally.kills;
    long& changes = tally.changes;
    long& reseeds = tally.reseeds;
    long& refusals = tally.refusals;
    long& runsWithTemporaries = tally.runsWithTemporaries;
    std::optional<rs::SaveData> old; // the record before the current run (none before the first create)
    std::set<std::string> staleBefore;
    long unchangedRuns = 0;
    const auto start = Clock::now();
    auto fail = [&](const std::string& what) {
        std::cout << tag << "FAIL after " << kills << " kills: " << what << "\n  (folder kept: " << root
                  << ", log " << log << ")" << std::endl;
        return 1;
    };
    for (;;) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (killGoal > 0 ? kills >= killGoal : elapsed >= o.seconds) {
            break;
        }
        if (fs::exists(stop)) {
            break;
        }
        // The new game's record (whose wallet buys nothing) and a grid that has stopped changing get a
        // fresh record, so that saves keep carrying news.
        if (old && (*old == rs::SaveData{} || unchangedRuns >= 8)) {
            WriteBytes(save, rs::SaveCodec::Encode(Seed()));
            old = Seed();
            unchangedRuns = 0;
            ++reseeds;
        }
        std::error_code timeError;
        const auto writtenBefore = fs::last_write_time(save, timeError);
        const bool existedBefore = !timeError;
        const pid_t game = Spawn(o, data, script, log);
        const int delay = std::uniform_int_distribution<int>(0, o.maxDelayMs)(random);
        if (kills % 10 == 9) {
            // A second copy on the same folder must refuse while the first runs and holds the folder: the
            // lock file names the holder (it outlives a killed run, so its being there says nothing). On a
            // loaded machine the first copy may take seconds to get there.
            const std::string holder = std::to_string(game) + "\n";
            const auto until = Clock::now() + std::chrono::seconds(10);
            while (ReadText(data / "ringsquad.lock") != holder &&
                   WaitFor(game, std::chrono::milliseconds(0)) == -1 && Clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (ReadText(data / "ringsquad.lock") == holder &&
                WaitFor(game, std::chrono::milliseconds(0)) == -1) {
                const pid_t second = Spawn(o, data, script, log);
                const int status = WaitFor(second, std::chrono::seconds(60));
                if (status == -1) {
                    ::kill(second, SIGKILL);
                    ::waitpid(second, nullptr, 0);
                    ::kill(game, SIGKILL);
                    ::waitpid(game, nullptr, 0);
                    return fail("a second copy on the same data folder did not refuse to start");
                }
                if (status != 1) {
                    ::kill(game, SIGKILL);
                    ::waitpid(game, nullptr, 0);
                    return fail("a second copy on the same data folder ended with status " +
                                std::to_string(status) + ", not 1");
                }
                ++refusals;
            }
        }
        const int early = WaitFor(game, std::chrono::milliseconds(delay));
        if (early != -1) {
            return fail("the game ended by itself (status " + std::to_string(early) +
                        ") before it was killed");
        }
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
        ++kills;

        // The file: absent only while no run has created it yet.
        std::error_code ec;
        if (!fs::exists(save, ec)) {
            if (old) {
                return fail("the save file is gone");
            }
            continue;
        }
        const auto bytes = ReadBytes(save);
        const auto decoded = rs::SaveCodec::Decode(bytes);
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
            ++unchangedRuns;
        }
        if (kills % 100 == 0) {
            std::cout << tag << kills << " kills, " << changes << " changes of the save between kills"
                      << std::endl;
        }
        if (o.verbose) {
            std::cout << tag << "kill " << kills << " after " << delay << " ms: " << Describe(now) << "\n";
        }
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
            if (saved && staleBefore.contains(name)) {
                return fail("the killed writer's " + name + " outlived a start that saved");
            }
        }
        runsWithTemporaries += temporaries.empty() ? 0 : 1;
        if (saved) {
            staleBefore.clear();
        }
        staleBefore.insert(temporaries.begin(), temporaries.end());
    }
    return 0;
}

std::string Summary(const Tally& t, double seconds) {
    return "crash test passed: " + std::to_string(t.kills) + " kills in " +
           std::to_string(static_cast<long>(seconds)) + " s; the save changed " + std::to_string(t.changes) +
           " times between kills, " + std::to_string(t.runsWithTemporaries) +
           " kills left a temporary file (removed at the next start), " + std::to_string(t.refusals) +
           " second copies refused, " + std::to_string(t.reseeds) + " fresh records";
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed = Parse(argc, argv);
    if (!parsed) {
        std::cerr << kUsage;
        return 2;
    }
    const Options& o = *parsed;
    const unsigned seed =
        o.seed != 0 ? o.seed : static_cast<unsigned>(Clock::now().time_since_epoch().count());
    const bool own = o.folder.empty();
    const fs::path root =
        own ? fs::temp_directory_path() / ("rs-crashtest-" + std::to_string(::getpid())) : fs::path(o.folder);
    const fs::path stop = root / "stop";
    fs::create_directories(root);
    fs::remove(stop);
    const auto start = Clock::now();
    Tally total;
    int status = 0;
    if (o.jobs == 1) {
        status = KillLoop(o, root, seed, o.kills, stop, "", total);
    } else {
        // Each job is a process of its own (forking its own game runs) on root/job-N with seed + N - 1; it
        // hands its tally back as one line through a pipe. A job that fails leaves `stop`, which ends the
        // others at their next run.
        std::cout << "crash test: " << o.jobs << " jobs, seeds " << seed << " … " << seed + o.jobs - 1
                  << std::endl;
        struct Job {
            pid_t pid = -1;
            int pipe = -1;
        };
        std::vector<Job> jobs;
        for (int j = 0; j < o.jobs; ++j) {
            const long share = o.kills / o.jobs + (j < o.kills % o.jobs ? 1 : 0);
            if (o.kills > 0 && share == 0) {
                break;
            }
            int ends[2];
            if (::pipe(ends) != 0) {
                std::perror("pipe");
                return 1;
            }
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("fork");
                return 1;
            }
            if (pid == 0) {
                ::close(ends[0]);
                Tally tally;
                const std::string tag = "job " + std::to_string(j + 1) + ": ";
                const int result = KillLoop(o, root / ("job-" + std::to_string(j + 1)),
                                            seed + static_cast<unsigned>(j), share, stop, tag, tally);
                if (result != 0) {
                    std::ofstream{stop} << tag << "failed\n";
                }
                const std::string line = std::to_string(tally.kills) + " " + std::to_string(tally.changes) +
                                         " " + std::to_string(tally.reseeds) + " " +
                                         std::to_string(tally.refusals) + " " +
                                         std::to_string(tally.runsWithTemporaries) + "\n";
                [[maybe_unused]] const ssize_t n = ::write(ends[1], line.data(), line.size());
                ::close(ends[1]);
                std::cout.flush();
                ::_exit(result);
            }
            ::close(ends[1]);
            jobs.push_back(Job{pid, ends[0]});
        }
        for (const Job& job : jobs) {
            std::string line;
            char buffer[256];
            ssize_t n = 0;
            while ((n = ::read(job.pipe, buffer, sizeof buffer)) > 0) {
                line.append(buffer, static_cast<size_t>(n));
            }
            ::close(job.pipe);
            int waitStatus = 0;
            ::waitpid(job.pid, &waitStatus, 0);
            if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0) {
                status = 1;
            }
            Tally t;
            std::sscanf(line.c_str(), "%ld %ld %ld %ld %ld", &t.kills, &t.changes, &t.reseeds, &t.refusals,
                        &t.runsWithTemporaries);
            total.kills += t.kills;
            total.changes += t.changes;
            total.reseeds += t.reseeds;
            total.refusals += t.refusals;
            total.runsWithTemporaries += t.runsWithTemporaries;
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) {
        std::cout << "crash test FAILED after " << total.kills << " kills in " << static_cast<long>(elapsed)
                  << " s" << std::endl;
        return 1;
    }
    std::cout << Summary(total, elapsed) << std::endl;
    if (own) {
        fs::remove_all(root);
    }
    return 0;
}
