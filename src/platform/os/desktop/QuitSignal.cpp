#include "platform/os/QuitSignal.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace rs {
namespace {

volatile std::sig_atomic_t received = 0;
std::atomic<bool> acknowledged{false};
int wake[2] = {-1, -1}; // the handler writes a byte, the watcher reads it

std::mutex& LastResortMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& LastResort() {
    static std::function<void()> lastResort;
    return lastResort;
}

void OnSignal(int signal) {
    if (received != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received = signal;
    if (wake[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
        errno = saved;
    }
}

void Say(const char* text) {
    [[maybe_unused]] const ssize_t n = ::write(2, text, std::strlen(text));
}

// Waits for signals; one that no frame loop has seen within the grace time ends the process from here.
void Watch() {
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(wake[0], &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        // Unseen by a frame loop within the grace time, or seen but the game still not gone
        // kQuittingSeconds later (its way out held up in turn).
        const auto signalled = std::chrono::steady_clock::now();
        const auto grace = std::chrono::duration<double>(QuitSignal::kGraceSeconds);
        const auto quitting = std::chrono::duration<double>(QuitSignal::kQuittingSeconds);
        bool seen = false;
        while (received != 0) {
            seen = seen || acknowledged;
            if (std::chrono::steady_clock::now() - signalled >= (seen ? grace + quitting : grace)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const int signal = received;
        if (signal == 0) {
            continue; // forgotten (tests)
        }
        Say(seen ? "quitting on a signal: the game is held up on its way out; writing the save and leaving\n"
                 : "quitting on a signal: the game is held up in one step (a load or a read that waits); "
                   "writing the save and leaving\n");
        {
            std::lock_guard lock(LastResortMutex());
            if (LastResort()) {
                LastResort()();
            }
        }
        std::_Exit(128 + signal);
    }
}

} // namespace

void QuitSignal::Install() {
    static std::once_flag watcher;
    std::call_once(watcher, [] {
        if (::pipe2(wake, O_CLOEXEC) != 0) {
            wake[0] = wake[1] = -1;
            return;
        }
        // The handler must never wait on a full pipe.
        ::fcntl(wake[1], F_SETFL, O_NONBLOCK);
        std::thread(Watch).detach();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int QuitSignal::Received() {
    const int signal = received;
    if (signal != 0) {
        acknowledged = true;
    }
    return signal;
}

void QuitSignal::Clear() {
    received = 0;
    acknowledged = false;
}

void QuitSignal::SetLastResort(std::function<void()> lastResort) {
    std::lock_guard lock(LastResortMutex());
    LastResort() = std::move(lastResort);
}

} // namespace rs
