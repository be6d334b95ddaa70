/*
 * Turns an event name and its optional parameters into one line of JSON and appends it to a file
 * in the data folder. Both LogEvent overloads go through Append, which builds the complete line in
 * memory before it touches the file, so no failure while building can leave half a line behind.
 * Two function-local strings, one for the last path announced and one for the last path that
 * failed, keep their log messages from repeating for every event. ReadLines goes the other way and
 * parses the same file back.
 */
#include "analytics/AnalyticsClient.h"

#include "platform/core/Log.h"
#include "platform/os/Files.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rs {
namespace {

using Json = nlohmann::ordered_json;

// The file whose last write failed ("" while writes succeed): its error has been logged already.
std::string& FailedPath() {
    static std::string path;
    return path;
}

// The file whose destination has been announced ("" before the first event).
std::string& AnnouncedPath() {
    static std::string path;
    return path;
}

// Json is nlohmann's ordered_json, so keys come out in the order they are assigned here: name,
// type, value, then nonfinite where it applies.
Json ParameterJson(const AnalyticsParameter& parameter) {
    Json entry;
    entry["name"] = parameter.name;
    if (const auto* integer = std::get_if<int64_t>(&parameter.value)) {
        entry["type"] = "int";
        entry["value"] = *integer;
    } else if (const auto* real = std::get_if<double>(&parameter.value)) {
        entry["type"] = "double";
        if (std::isfinite(*real)) {
            entry["value"] = *real;
        } else {
            // JSON has no number for infinity or NaN. The value becomes null, and the extra key
            // keeps which of the three it was.
            entry["value"] = nullptr;
            entry["nonfinite"] = std::isnan(*real) ? "nan" : (*real > 0.0 ? "inf" : "-inf");
        }
    } else {
        entry["type"] = "string";
        entry["value"] = std::get<std::string>(parameter.value);
    }
    return entry;
}

// A null pointer leaves "params" out, while a pointer to an empty vector writes "params": []. That
// difference is why the parameters arrive as a pointer.
void Append(const std::string& name, const std::vector<AnalyticsParameter>* parameters) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    Json line;
    line["timestamp_ms"] =
        static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    line["event"] = name;
    if (parameters) {
        line["params"] = Json::array();
        for (const AnalyticsParameter& parameter : *parameters) {
            line["params"].push_back(ParameterJson(parameter));
        }
    }
    // Indent -1 gives compact output, and a newline inside a string is escaped, so the only real
    // line break is the one added at the end. The replace handler keeps dump from throwing on
    // invalid UTF-8.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    const std::string path = AnalyticsClient::FilePath();
    AnalyticsClient::AnnounceDestination();
    std::string openError;
    std::FILE* file = rs::Files::OpenForAppend(path, openError);
    bool ok = file != nullptr;
    int error = 0;
    if (ok) {
        // The flush pushes buffered bytes out now, so a full disk shows up while errno can still
        // be read, before fclose has a chance to change it.
        ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
        error = ok ? 0 : errno;
        // fclose stands on the left of && so that it runs after a failed write too; the other way
        // round, the handle would leak.
        ok = (std::fclose(file) == 0) && ok;
    }
    if (ok) {
        FailedPath().clear();
        return;
    }
    // Only one path is remembered. Failing on A, then on B, then on A again logs three errors,
    // while repeated failures on A log one.
    if (FailedPath() != path) {
        FailedPath() = path;
        rs::Log::Error("Analytics: cannot append event \"" + name + "\" to " + path + ": " +
                       (!openError.empty() ? openError
                        : error            ? std::strerror(error)
                                           : "write failed") +
                       "; analytics events are dropped while the file cannot be written");
    }
}

} // namespace

void AnalyticsClient::AnnounceDestination() {
    const std::string path = FilePath();
    if (AnnouncedPath() != path) {
        // The adapter's own log lines speak of the outside service; this is where events really go.
        AnnouncedPath() = path;
        rs::Log::Info("Analytics: events are written to " + path +
                      " (one JSON line each); nothing is sent to an outside analytics service");
    }
}

void AnalyticsClient::LogEvent(const std::string& name) {
    Append(name, nullptr);
}

void AnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    Append(name, &parameters);
}

std::string AnalyticsClient::FilePath() {
    return rs::Files::Join(rs::Files::DataPath(), kFileName);
}

// The extra arguments to parse turn off exceptions, so one bad line does not stop the reading. The
// result uses the plain json type, which sorts keys by name, so the written key order is not kept.
std::vector<nlohmann::json> AnalyticsClient::ReadLines() {
    std::vector<nlohmann::json> lines;
    std::string error;
    const auto bytes = rs::Files::ReadAll(FilePath(), error);
    std::istringstream in(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

} // namespace rs
