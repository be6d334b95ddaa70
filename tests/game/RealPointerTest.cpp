// The game in a window of its own X server (no window manager), driven by real pointer and key events
// (xdotool): it buys a unit, merges two, plays a level, loses focus in the middle of the battle (which
// pauses it), is resumed from the pause panel, and keeps what was done; and F11 fills the display.
// Skipped, with the reason, where Xvfb or xdotool is missing.

#include "TestEngine.h"
#include "WholeGame.h"
#include "merge/Cell.h"
#include "merge/MergeSystem.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/os/WindowRunner.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "progress/SaveCodec.h"
#include "progress/SaveSystem.h"
#include "team/TeamController.h"

#include <SDL.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rs {
namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server (Xvfb picks a free display and tells it on a pipe), so that no window of another
// test can sit under the pointer.
class PrivateDisplay {
public:
    bool Start(std::string& error) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd",  fd,          "-screen",
                                         "0",    "800x1400x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (spawned != 0) {
            ::close(fds[0]);
            error = "Xvfb did not start";
            pid_ = -1;
            return false;
        }
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            error = "Xvfb gave no display number within 10 s";
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// What an xdotool command line prints ("" when it fails).
std::string XdoOutput(const std::string& arguments) {
    std::string text;
    if (std::FILE* out = ::popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
            text += buffer;
        }
        ::pclose(out);
    }
    return text;
}

// Runs one xdotool command line; false when it failed.
bool Xdo(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The steps of the run, each waiting (a bounded number of frames) for what the one before did.
class Player {
public:
    explicit Player(Engine& engine) : engine_(engine) {}

    void operator()(Engine&, int64_t frame) {
        if (failed_ || done_) {
            return;
        }
        ++inStep_;
        if (window_ == 0 && !FindWindow()) {
            if (inStep_ > kStepBudget) {
                Fail("the game's window never showed on the display");
            }
            return;
        }
        if (inStep_ > kStepBudget) {
            Fail("gave up waiting (" + std::to_string(kStepBudget) + " frames) at step " +
                 steps_[step_].name);
            return;
        }
        if (steps_[step_].run(frame)) {
            ++step_;
            inStep_ = 0;
            if (step_ == steps_.size()) {
                done_ = true;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
        }
    }

    bool done() const { return done_; }
    const std::string& failure() const { return failure_; }

    struct Step {
        std::string name;
        std::function<bool(int64_t)> run;
    };
    std::vector<Step> steps_;

    // Root-window coordinates of a screen point (pixels from the drawable's lower-left corner).
    std::string At(Vec2 p) const {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        return std::to_string(x + static_cast<int>(p.x)) + " " +
               std::to_string(y + h - static_cast<int>(p.y));
    }
    std::optional<Vec2> Control(const std::string& path) const {
        GameObject* object = engine_.world().Find(path);
        if (object == nullptr || !object->activeInHierarchy()) {
            return std::nullopt;
        }
        return engine_.GetSystem<UiSystem>()->PressPoint(path);
    }
    Vec2 CellPoint(int i) const {
        const Cell* cell = MergeSystem::instance()->cells[static_cast<size_t>(i)].Get();
        const Vec3 p =
            Camera::main()->WorldToScreenPoint(cell->transform().position() + Vec3{0.0f, 0.2f, 0.0f});
        return Vec2{p.x, p.y};
    }
    bool Click(Vec2 p) { return Do("mousemove --sync " + At(p) + " mousedown 1 mouseup 1"); }
    bool Do(const std::string& arguments) {
        if (!Xdo(arguments)) {
            Fail("xdotool " + arguments + " failed");
            return false;
        }
        return true;
    }
    unsigned long window() const { return window_; }
    void Fail(const std::string& why) {
        failed_ = true;
        failure_ = why;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

private:
    bool FindWindow() {
        // The display is ours: the game's window is the only one of that name.
        const unsigned long id = std::strtoul(XdoOutput("search --name Ringsquad").c_str(), nullptr, 10);
        if (id == 0) {
            return false; // not mapped yet: the next frame looks again (the step budget bounds it)
        }
        window_ = id;
        return Do("windowfocus --sync " + std::to_string(window_));
    }

    static constexpr int kStepBudget = 600;
    Engine& engine_;
    unsigned long window_ = 0;
    size_t step_ = 0;
    int inStep_ = 0;
    bool failed_ = false;
    bool done_ = false;
    std::string failure_;
};

// Why the real-pointer tests cannot run here ("" when they can: then `display` is started).
std::string CannotRun(PrivateDisplay& display) {
    for (const char* program : {"Xvfb", "xdotool"}) {
        if (!OnPath(program)) {
            return std::string(program) + " is not installed (scripts/setup installs it)";
        }
    }
    std::string error;
    if (!display.Start(error)) {
        return "no X display of our own: " + error;
    }
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    return "";
}

// Each case on a private X server of its own, with the whole game in a real window on it; skipped
// with the reason where the machine cannot give one.
class RealPointer : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = CannotRun(display_); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }
    test::TestEngine& WindowedGame() {
        EngineOptions engineOptions;
        engineOptions.headless = false;
        engine_.emplace(engineOptions);
        test::InstallWholeGame(engine_->engine());
        return *engine_;
    }

private:
    PrivateDisplay display_; // outlives the engine's window
    std::optional<test::TestEngine> engine_;
};

TEST_F(RealPointer, BuysMergesPlaysIsInterruptedResumesAndKeepsWhatWasDone) {
    test::TestEngine& t = WindowedGame();
    // A player past the first purchase (no tutorial) who can pay for one more unit.
    SaveData seeded;
    seeded.cash = 1000;
    seeded.membersBought = 1;
    seeded.actualLevelNumber = 2;
    const fs::path save = fs::path(t.dataDir()) / "zantoquell.qwe";
    {
        const auto bytes = SaveCodec::Encode(seeded);
        std::ofstream(save, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Player player(t.engine());
    float zBeforePause = 0.0f;
    float zWhilePaused = 0.0f;
    float zAfterResume = 0.0f;
    int waited = 0;
    int dragFrame = 0;
    auto record = [] { return SaveSystem::instance()->Data(); };
    auto squadZ = [] { return TeamController::instance()->transform().position().z; };
    auto inBattle = [] { return TeamController::instance() != nullptr; };
    auto paused = [&] {
        GameObject* panel = t.engine().world().Find("Canvas/PausePanel");
        return panel != nullptr && panel->activeInHierarchy();
    };
    // Press the stick, then push it forward over a few frames, as a thumb does.
    int steerFrame = 0;
    auto steer = [&] {
        const Vec2 centre{360.0f, 400.0f};
        waited = 0;
        if (steerFrame == 0 && !player.Do("mousemove --sync " + player.At(centre) + " mousedown 1")) {
            return false;
        }
        if (++steerFrame <= 5) {
            player.Do("mousemove --sync " +
                      player.At(centre + Vec2{0.0f, 24.0f * static_cast<float>(steerFrame)}));
            return false;
        }
        steerFrame = 0;
        return true;
    };
    player.steps_ = {
        {"the grid shows", [&](int64_t) { return MergeSystem::instance() != nullptr && ++waited > 30; }},
        {"buy a unit",
         [&](int64_t) {
             const auto buy = player.Control("Canvas/BuyButton");
             return buy && player.Click(*buy);
         }},
        {"the unit is bought",
         [&](int64_t) { return record().membersBought == 2 && record().gridObjs[0] == 1; }},
        {"drag it onto the other",
         [&](int64_t) {
             const Vec2 from = player.CellPoint(0);
             const Vec2 to = player.CellPoint(4);
             if (dragFrame == 0 && !player.Do("mousemove --sync " + player.At(from) + " mousedown 1")) {
                 return false;
             }
             if (++dragFrame <= 10) {
                 player.Do("mousemove --sync " + player.At(from + (to - from) * (dragFrame / 10.0f)));
                 return false; // one move a frame, as a finger drags
             }
             return player.Do("mouseup 1");
         }},
        {"the units merged", [&](int64_t) { return record().gridObjs[4] == 2 && record().gridObjs[0] <= 0; }},
        {"play",
         [&](int64_t) {
             const auto play = player.Control("Canvas/PlayButton");
             waited = 0;
             return play && player.Click(*play);
         }},
        {"the battle starts", [&](int64_t) { return inBattle() && ++waited > 60; }},
        {"steer forward", [&](int64_t) { return steer(); }},
        {"the squad runs", [&](int64_t) { return ++waited >= 60 && squadZ() > 3.0f; }},
        {"lose focus (the stick still held)",
         [&](int64_t) {
             waited = 0;
             return player.Do("windowfocus --sync $(xdotool search --maxdepth 0 --name '' | head -n 1)");
         }},
        {"the battle pauses",
         [&](int64_t) {
             zBeforePause = squadZ();
             return paused() && Time::timeScale() == 0.0f;
         }},
        {"time stands still",
         [&](int64_t) {
             if (++waited < 60) {
                 return false;
             }
             zWhilePaused = squadZ();
             return player.Do("mouseup 1") &&
                    player.Do("windowfocus --sync " + std::to_string(player.window()));
         }},
        {"focus back changes nothing", [&](int64_t) { return ++waited > 90 && paused(); }},
        {"resume from the panel",
         [&](int64_t) {
             const auto resume = player.Control("Canvas/PausePanel/Panel/Resume");
             return resume && player.Click(*resume);
         }},
        {"the battle goes on", [&](int64_t) { return !paused() && Time::timeScale() == 1.0f; }},
        {"steer again", [&](int64_t) { return steer(); }},
        {"the squad runs again",
         [&](int64_t) {
             if (++waited < 60) {
                 return false;
             }
             zAfterResume = squadZ();
             return player.Do("mouseup 1");
         }},
    };

    CommandLine options;
    options.frames = 5000; // a stop should the run go wrong
    const int status = WindowRunner::Run(t.engine(), options, std::ref(player));
    ASSERT_EQ(status, 0) << "no window or GL context on the private display (see the log)";
    ASSERT_TRUE(player.done()) << player.failure();
    EXPECT_EQ(zWhilePaused, zBeforePause) << "the battle ran on while the game had no focus";
    EXPECT_GT(zAfterResume, zWhilePaused + 1.0f) << "the squad did not run again after resuming";

    std::ifstream in(save, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const auto saved = SaveCodec::Decode(bytes);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.data.membersBought, 2);
    EXPECT_EQ(saved.data.cash, 1000 - 550);
    EXPECT_EQ(saved.data.gridObjs[4], 2);
    EXPECT_LE(saved.data.gridObjs[0], 0);
}

// With no window manager on the display, F11 makes the window cover the display at once (the picture
// and the interface follow its size), and F11 again gives the window back its place and size.
TEST_F(RealPointer, FullScreenWithoutAWindowManagerFillsTheDisplay) {
    test::TestEngine& t = WindowedGame();
    Player player(t.engine());
    std::string windowedGeometry;
    std::string fullGeometry;
    std::string backGeometry;
    Vec2 windowed{0.0f};
    int waited = 0;
    auto geometry = [&] {
        const std::string text = XdoOutput("getwindowgeometry " + std::to_string(player.window()));
        return text.substr(text.find("Position"));
    };
    player.steps_ = {
        {"the grid shows",
         [&](int64_t) {
             windowed = Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
             windowedGeometry = geometry();
             return MergeSystem::instance() != nullptr && ++waited > 10;
         }},
        {"press F11", [&](int64_t) { return windowed.x < 800.0f && player.Do("key F11"); }},
        {"the picture follows",
         [&](int64_t) {
             if (Screen::width() != 800 || Screen::height() != 1400) {
                 return false;
             }
             fullGeometry = geometry();
             return true;
         }},
        {"press F11 again", [&](int64_t) { return ++waited > 40 && player.Do("key F11"); }},
        {"the window is back",
         [&](int64_t) {
             if (Screen::width() != static_cast<int>(windowed.x) ||
                 Screen::height() != static_cast<int>(windowed.y)) {
                 return false;
             }
             backGeometry = geometry();
             return true;
         }},
    };
    CommandLine options;
    options.frames = 2000;
    ASSERT_EQ(WindowRunner::Run(t.engine(), options, std::ref(player)), 0);
    ASSERT_TRUE(player.done()) << player.failure();
    EXPECT_NE(fullGeometry.find("Position: 0,0"), std::string::npos) << fullGeometry;
    EXPECT_NE(fullGeometry.find("Geometry: 800x1400"), std::string::npos) << fullGeometry;
    EXPECT_EQ(backGeometry, windowedGeometry);
}

} // namespace
} // namespace rs
