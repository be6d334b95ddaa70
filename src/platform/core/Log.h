#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rs {

enum class LogLevel { Info, Warning, Error };

// The development log. Messages keep their rich-text tags ("<b>", "<color=yellow>") in the text that
// sinks receive; on a terminal they are shown as colours. Safe to call from anywhere on the main thread.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // A sink receives every message after it is added; returns a handle for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);

    // Also append every message, tags stripped, to this file ("" stops).
    static bool SetFile(const std::string& path);
    // Whether messages go to the standard error stream (on by default).
    static void SetConsoleOutput(bool enabled);

    static bool IsDevelopmentBuild();
    static bool IsEditor();
    static void SetDevelopmentBuild(bool value);

    // "<b>x</b> <color=red>y</color>" → "x y".
    static std::string StripRichText(std::string_view text);
    // The same text with ANSI colour sequences for the tags.
    static std::string RichTextToAnsi(std::string_view text);
};

} // namespace rs
