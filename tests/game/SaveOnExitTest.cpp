// Progress survives every way the game ends: the last frame of a --frames run, a scripted quit, SIGTERM
// and SIGINT (through the headless loop), a closed window after the autopilot bought and merged, and,
// from outside the process, SIGTERM; a second copy on the same data folder refuses to start.

#include "TestEngine.h"
#include "WholeGame.h"
#include "game/Autopilot.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/os/QuitSignal.h"
#include "platform/os/WindowRunner.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rs {
namespace {

namespace fs = std::filesystem;

// A player past the first level (the game opens on the merge grid) who can pay for one unit.
SaveData Seeded() {
    SaveData data;
    data.cash = 1000;
    data.actualLevelNumber = 2;
    return data;
}

void WriteSave(const fs::path& path, const SaveData& data) {
    const auto bytes = SaveCodec::Encode(data);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::optional<SaveData> ReadSave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const auto decoded = SaveCodec::Decode(bytes);
    return decoded.ok() ? std::optional<SaveData>(decoded.data) : std::nullopt;
}

TEST(SaveOnExit, EveryEndOfTheHeadlessLoopSaves) {
    struct Case {
        const char* what;
        const char* script;
        int signal;
    };
    const Case cases[] = {
        {"last frame", "30 press Canvas/BuyButton\n", 0},
        {"scripted quit", "30 press Canvas/BuyButton\n90 quit\n", 0},
        {"SIGTERM", "30 press Canvas/BuyButton\n", SIGTERM},
        {"SIGINT", "30 press Canvas/BuyButton\n", SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEngine t;
        test::InstallWholeGame(t.engine());
        const fs::path save = fs::path(t.dataDir()) / "zantoquell.qwe";
        WriteSave(save, Seeded());
        const std::string script = t.dataDir() + "/input.txt";
        std::ofstream(script) << c.script;
        CommandLine options;
        options.headless = true;
        options.frames = c.signal ? 100000 : 120;
        options.inputFile = script;
        if (c.signal) {
            QuitSignal::Install();
        }
        const int status = HeadlessRunner::Run(t.engine(), options, [&](Engine&, int64_t frame) {
            if (frame == 60) {
                // The purchase reached the file at its frame; only the way out can bring it back now.
                SaveSystem::instance()->WaitForSaves();
                ASSERT_EQ(ReadSave(save).value_or(SaveData{}).membersBought, 1);
                fs::remove(save);
            }
            if (frame == 70 && c.signal) {
                std::raise(c.signal);
            }
        });
        QuitSignal::Clear();
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        EXPECT_EQ(status, 0);
        const auto saved = ReadSave(save);
        ASSERT_TRUE(saved) << "no save file after the run";
        EXPECT_EQ(saved->membersBought, 1);
        EXPECT_EQ(saved->cash, 500);
        if (c.signal) {
            EXPECT_TRUE(t.Logged(std::string("quitting on ") + QuitSignal::Name(c.signal)));
        }
    }
}

TEST(SaveOnExit, AWindowThatBuysMergesAndIsClosedKeepsWhatWasDone) {
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    EngineOptions engineOptions;
    engineOptions.headless = false;
    test::TestEngine t(engineOptions);
    test::InstallWholeGame(t.engine());
    const fs::path save = fs::path(t.dataDir()) / "zantoquell.qwe";
    WriteSave(save, Seeded());

    Autopilot autopilot;
    auto play = autopilot.Hook();
    CommandLine options;
    options.frames = 3000; // a stop should the close never come
    bool closed = false;
    const int status = WindowRunner::Run(t.engine(), options, [&](Engine& engine, int64_t frame) {
        play(engine, frame);
        if (!closed && autopilot.Purchases() >= 1 && autopilot.Merges() >= 1) {
            // What the window manager sends when the player closes the window.
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            SDL_PushEvent(&close);
            closed = true;
        }
    });
    ASSERT_EQ(status, 0) << "no window or GL context (see the log); CI runs this under xvfb-run";
    ASSERT_TRUE(closed) << autopilot.Summary();
    const auto saved = ReadSave(save);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->membersBought, 1);
    EXPECT_EQ(saved->cash, 500);
    const auto& grid = saved->gridObjs;
    EXPECT_EQ(std::count(grid.begin(), grid.end(), 2), 1) << "the two level-1 units merged into one";
    EXPECT_EQ(std::count_if(grid.begin(), grid.end(), [](int32_t v) { return v > 0; }), 1);
}

// Runs the game program with `args`, its output into `output`; the child's process id.
pid_t Launch(const std::vector<std::string>& args, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> all = {RS_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, RS_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status of `pid` within `timeout`, or -1 (then the process is killed).
int Wait(pid_t pid, std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The device and inode of `path` (zeros when there is none): a replaced file is a new inode.
std::pair<dev_t, ino_t> FileId(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {0, 0};
    }
    return {info.st_dev, info.st_ino};
}

TEST(SaveOnExit, TheProgramHoldsItsDataFolderAndSavesOnSIGTERM) {
    test::TestEngine t; // for its temporary folder only
    const fs::path data = fs::path(t.dataDir()) / "game";
    fs::create_directories(data);
    const fs::path save = data / "zantoquell.qwe";
    WriteSave(save, Seeded());
    const fs::path firstLog = fs::path(t.dataDir()) / "first.log";
    const fs::path secondLog = fs::path(t.dataDir()) / "second.log";
    // The lock is taken before the save is read, so it does not say the game has the record yet. A
    // focus loss in its first frames saves, which replaces the file: then the game holds the record.
    const fs::path script = fs::path(t.dataDir()) / "focus.txt";
    std::ofstream(script) << "1 focus lost\n2 focus gained\n";
    const auto seededFile = FileId(save);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t first = Launch(
        {"--headless", "--frames", "100000000", "--input", script.string(), "--data-dir", data.string()},
        firstLog);
    ASSERT_GT(first, 0);
    const std::string pidLine = std::to_string(first) + "\n";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ReadText(data / "ringsquad.lock") != pidLine || FileId(save) == seededFile) &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(ReadText(data / "ringsquad.lock"), pidLine) << ReadText(firstLog);
    ASSERT_NE(FileId(save), seededFile) << "the game never saved on losing focus\n" << ReadText(firstLog);

    // A second copy, and save reset, keep off the folder while the game runs.
    EXPECT_EQ(Wait(Launch({"--headless", "--frames", "10", "--data-dir", data.string()}, secondLog),
                   std::chrono::seconds(60)),
              1);
    EXPECT_NE(ReadText(secondLog).find("another copy of the game (process " + std::to_string(first) +
                                       ") is using the data folder " + data.string()),
              std::string::npos)
        << ReadText(secondLog);
    EXPECT_EQ(Wait(Launch({"save", "reset", "--yes", "--data-dir", data.string()}, secondLog),
                   std::chrono::seconds(60)),
              1);
    EXPECT_EQ(ReadSave(save), Seeded());
    // Reading creates nothing.
    const fs::path missing = data / "missing";
    EXPECT_EQ(
        Wait(Launch({"save", "show", "--data-dir", missing.string()}, secondLog), std::chrono::seconds(60)),
        1);
    EXPECT_FALSE(fs::exists(missing));

    // SIGTERM ends the run the way a closed window does: the file removed meanwhile is written again.
    fs::remove(save);
    ::kill(first, SIGTERM);
    EXPECT_EQ(Wait(first, std::chrono::seconds(60)), 0);
    EXPECT_NE(ReadText(firstLog).find("quitting on SIGTERM"), std::string::npos) << ReadText(firstLog);
    EXPECT_EQ(ReadSave(save), Seeded());
}

// SIGTERM while the game is busy with a scene far larger than any (60,000 objects take many seconds to
// load and as many to take down) ends it within moments, not when that is over, and the save is whole.
TEST(SaveOnExit, SIGTERMDuringALongLoadEndsTheGamePromptly) {
    test::TestEngine t; // for its temporary folder only
    const fs::path assets = fs::path(t.dataDir()) / "assets";
    fs::copy(RS_ASSETS_DIR, assets, fs::copy_options::recursive);
    {
        std::ifstream in(assets / "build.json");
        nlohmann::json build = nlohmann::json::parse(in);
        build["extraScenes"].push_back("scenes/Huge.json");
        std::ofstream(assets / "build.json") << build.dump();
        std::ofstream huge(assets / "scenes/Huge.json");
        huge << R"({"objects": [)";
        for (int i = 0; i < 60000; ++i) {
            huge << (i ? "," : "") << R"({"name": "O)" << i << R"(", "position": [)" << i << ", 0, 0]}";
        }
        huge << "]}";
    }
    const fs::path data = fs::path(t.dataDir()) / "game";
    fs::create_directories(data);
    const fs::path save = data / "zantoquell.qwe";
    WriteSave(save, Seeded());
    const fs::path log = fs::path(t.dataDir()) / "game.log";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("RS_ASSETS", assets.c_str(), 1);
    const pid_t game =
        Launch({"--headless", "--frames", "100000000", "--scene", "Huge", "--data-dir", data.string()}, log);
    ::unsetenv("RS_ASSETS");
    ASSERT_GT(game, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(log).find("data from " + assets.string()) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Past the first scene, into the long one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const auto sent = std::chrono::steady_clock::now();
    ::kill(game, SIGTERM);
    EXPECT_EQ(Wait(game, std::chrono::seconds(60)), 128 + SIGTERM) << ReadText(log);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_LT(seconds, QuitSignal::kGraceSeconds + QuitSignal::kQuittingSeconds + 2.0) << ReadText(log);
    EXPECT_NE(ReadText(log).find("quitting on a signal: the game is held up"), std::string::npos)
        << ReadText(log);
    EXPECT_EQ(ReadSave(save), Seeded());
}

} // namespace
} // namespace rs
