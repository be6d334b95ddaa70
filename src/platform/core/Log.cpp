/*
 * Sends each message to the error stream, an optional file and the registered sinks, all kept in
 * one shared state. Info, Warning and Error end in Write, which adds a level prefix for the
 * console and the file but hands sinks the bare message with its tags. One tag parser serves both
 * the stripped and the coloured form of a text. Failures to open the log file are reported through
 * the same path.
 */
#include "platform/core/Log.h"

#include "platform/os/Files.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

// `file` is either null or a stream that opened successfully, so Write needs only a null check.
// Handles count up from 1 and aren't reused after a removal.
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextHandle = 1;
    bool console = true;
    std::unique_ptr<std::ofstream> file;
#ifdef RS_DEVELOPMENT_BUILD
    bool developmentBuild = true;
#else
    bool developmentBuild = false;
#endif
};

// A function-local static is built on first use, so logging works even from the constructors of
// other static objects.
LogState& State() {
    static LogState state;
    return state;
}

const char* AnsiForColour(std::string_view name) {
    struct Entry {
        std::string_view name;
        const char* code;
    };
    static const Entry table[] = {
        {"red", "\033[31m"},          {"green", "\033[32m"},   {"yellow", "\033[33m"}, {"blue", "\033[34m"},
        {"purple", "\033[35m"},       {"magenta", "\033[35m"}, {"cyan", "\033[36m"},   {"white", "\033[37m"},
        {"orange", "\033[38;5;208m"}, {"grey", "\033[90m"},    {"gray", "\033[90m"},   {"black", "\033[30m"},
    };
    for (const Entry& e : table) {
        if (e.name == name) {
            return e.code;
        }
    }
    // An unknown name selects the terminal's default text colour.
    return "\033[39m";
}

// Walks the text, calling onText for plain runs and onTag for every recognised tag.
template <typename OnText, typename OnTag>
void ParseRichText(std::string_view text, OnText onText, OnTag onTag) {
    // "a<b>c" gives text "a", tag "b", text "c". An unknown tag or a '<' without a '>' stays in
    // the text: "1 < 2" comes out as "1 " and "< 2".
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                const bool known = tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                                   tag == "/color" || tag.starts_with("color=") || tag.starts_with("size=") ||
                                   tag == "/size";
                if (known) {
                    onTag(tag);
                    i = close + 1;
                    continue;
                }
            }
        }
        // The search starts one past i, so a '<' that opened no known tag is passed over as text
        // and the loop always advances.
        const size_t next = text.find('<', i + 1);
        const size_t end = next == std::string_view::npos ? text.size() : next;
        onText(text.substr(i, end - i));
        i = end;
    }
}

} // namespace

std::string Log::StripRichText(std::string_view text) {
    std::string out;
    ParseRichText(
        text, [&](std::string_view s) { out += s; }, [](std::string_view) {});
    return out;
}

std::string Log::RichTextToAnsi(std::string_view text) {
    std::string out;
    ParseRichText(
        text, [&](std::string_view s) { out += s; },
        [&](std::string_view tag) {
            if (tag == "b") {
                out += "\033[1m";
            } else if (tag == "/b") {
                // 22 ends bold and 39 restores the default colour, each without disturbing the
                // other; a full reset here would end both.
                out += "\033[22m";
            } else if (tag.starts_with("color=")) {
                // Skips the six characters of "color=". Quotes around the name are dropped, so
                // color="red" and color=red look up the same entry.
                std::string_view name = tag.substr(6);
                if (!name.empty() && name.front() == '"' && name.size() >= 2) {
                    name = name.substr(1, name.size() - 2);
                }
                out += AnsiForColour(name);
            } else if (tag == "/color") {
                out += "\033[39m";
            }
        });
    // Resets everything, so that a tag left open doesn't colour later terminal output.
    out += "\033[0m";
    return out;
}

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    static const char* const prefixes[] = {"", "warning: ", "error: "};
    // Indexed by the level's numeric value, so the table must keep the order of LogLevel.
    const char* prefix = prefixes[static_cast<int>(level)];
    if (state.console) {
        // Checked once, at the first message printed to the console; escape sequences would only
        // clutter output redirected to a file or pipe.
        static const bool tty = isatty(fileno(stderr)) != 0;
        const std::string text = tty ? RichTextToAnsi(message) : StripRichText(message);
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    if (state.file) {
        *state.file << prefix << StripRichText(message) << '\n';
        // Flushed after each line, so the lines before a crash aren't lost in the stream's buffer.
        state.file->flush();
    }
    // Copy: a sink may add or remove sinks.
    const auto sinks = state.sinks;
    // The set of receivers is fixed for this message: a sink removed by an earlier one is still
    // called, and one added now starts with the next message.
    for (const auto& [handle, sink] : sinks) {
        sink(level, message);
    }
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    const int handle = state.nextHandle++;
    state.sinks.emplace_back(handle, std::move(sink));
    return handle;
}

void Log::RemoveSink(int handle) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [handle](const auto& entry) { return entry.first == handle; });
}

bool Log::SetFile(const std::string& path) {
    LogState& state = State();
    // The old file is closed first, so an error below goes to the console and sinks only, and a
    // failed call leaves file logging off.
    state.file.reset();
    if (path.empty()) {
        return true;
    }
    // A named pipe or device in the file's place would hold the game up at its first line.
    if (const std::string inTheWay = Files::WhatIsInTheWay(path); !inTheWay.empty()) {
        Error("cannot open log file " + path + ": it is " + inTheWay);
        return false;
    }
    // Append mode keeps what earlier runs wrote.
    auto file = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*file) {
        Error("cannot open log file " + path);
        return false;
    }
    state.file = std::move(file);
    return true;
}

void Log::SetConsoleOutput(bool enabled) {
    State().console = enabled;
}
bool Log::IsDevelopmentBuild() {
    return State().developmentBuild;
}
bool Log::IsEditor() {
    return false;
}
void Log::SetDevelopmentBuild(bool value) {
    State().developmentBuild = value;
}

} // namespace rs
