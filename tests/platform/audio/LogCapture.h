/*
 * Collects log messages through a sink held for the object's lifetime, so a test can inspect them
 * or check that none came.
 */
#pragma once

#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace rs::test {

// Records every log message while it lives.
class LogCapture {
public:
    LogCapture()
        : handle_(Log::AddSink([this](LogLevel level, std::string_view text) {
              entries.push_back({level, std::string(text)});
          })) {}
    ~LogCapture() { Log::RemoveSink(handle_); }
    // The sink holds this object's address, and a copy would remove the same handle a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogLevel level) const {
        int n = 0;
        for (const Entry& e : entries) {
            n += e.level == level ? 1 : 0;
        }
        return n;
    }

    struct Entry {
        LogLevel level;
        std::string text;
    };
    // Declared before handle_, so it is constructed before the sink that fills it is registered.
    std::vector<Entry> entries;

private:
    int handle_;
};

} // namespace rs::test
