#pragma once

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace rs::test {

// Records the log messages written while it lives (and keeps them off the terminal).
class LogCapture {
public:
    LogCapture() {
        Log::SetConsoleOutput(false);
        handle_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Error ? errors : warnings).emplace_back(text);
        });
    }
    ~LogCapture() {
        Log::RemoveSink(handle_);
        Log::SetConsoleOutput(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> errors;
    std::vector<std::string> warnings;

private:
    int handle_ = 0;
};

} // namespace rs::test
