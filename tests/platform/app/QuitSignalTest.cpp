// SIGTERM ends a process promptly even while it is held up in one step that never reaches the frame
// loop's check (a read that waits, a long load), and the last resort (the game's saves) runs first.

#include "platform/os/QuitSignal.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rs {
namespace {

namespace fs = std::filesystem;

// Each case forks a child that installs the handler, reports ready over a pipe and then blocks.
// The parent sends SIGTERM, times the exit and reads back the file the last resort wrote.
TEST(QuitSignalTest, ASignalEndsAProcessHeldUpInOneStepAfterItsLastResort) {
    struct Case {
        const char* what;
        std::function<void()> holdUp;
    };
    const std::vector<Case> cases = {
        {"a read that waits",
         [] {
             // The write end stays open in this same process and nothing is written to it, so the
             // read gets neither a byte nor an end of file.
             int ends[2];
             ASSERT_EQ(::pipe(ends), 0);
             char byte = 0;
             [[maybe_unused]] const ssize_t n = ::read(ends[0], &byte, 1);
         }},
        {"a long load",
         [] {
             // The volatile accesses keep the compiler from assuming that the endless loop
             // finishes and removing it.
             volatile unsigned long steps = 0;
             for (;;) {
                 steps = steps + 1;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name is built before the fork, so parent and child agree on it. Removing the file
        // first keeps an earlier "saved" from passing for this child's.
        const fs::path marker = fs::temp_directory_path() / ("rs-quit-" + std::to_string(::getpid()));
        fs::remove(marker);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            QuitSignal::Install();
            QuitSignal::SetLastResort([&] { std::ofstream(marker) << "saved"; });
            // Ready is reported only after both calls above. A signal sent sooner could meet the
            // default action, which kills the process without the last resort.
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
            c.holdUp();
            ::_exit(0);
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        const auto sent = std::chrono::steady_clock::now();
        ::kill(child, SIGTERM);
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so a stuck child costs at
        // most about 20 s here.
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - sent < std::chrono::seconds(20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "still running 20 s after SIGTERM";
            continue;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_LT(seconds, QuitSignal::kGraceSeconds + 3.0);
        // False if the signal itself killed the child; it has to exit with a code, 128 + 15 = 143
        // on Linux.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        std::ifstream in(marker);
        std::string text;
        in >> text;
        EXPECT_EQ(text, "saved");
        fs::remove(marker);
    }
}

} // namespace
} // namespace rs
