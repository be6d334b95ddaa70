/*
 * Turns the first SIGTERM or SIGINT into a stored number that a frame loop can poll, and hands a
 * second one to the system's default action.
 */
#include "platform/app/QuitSignal.h"

#include <csignal>

namespace rs {
namespace {

// The handler can interrupt the program at any instruction, which only a volatile sig_atomic_t
// allows for.
volatile std::sig_atomic_t received = 0;

void OnSignal(int signal) {
    if (received != 0) {
        // The signal is blocked while its own handler runs, so the raised one takes effect on
        // return.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received = signal;
}

} // namespace

void QuitSignal::Install() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Restarts interrupted system calls instead of letting them fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int QuitSignal::Received() {
    return received;
}

void QuitSignal::Clear() {
    received = 0;
}

const char* QuitSignal::Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

} // namespace rs
