#pragma once

#include "analytics/AnalyticsParameter.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs {

// The game's analytics client: every logged event becomes one JSON line appended to "analytics.jsonl"
// in the data folder (rs::Files::DataPath() at the time of the call):
//
//   {"timestamp_ms": 1714560000123, "event": "Level_Start",
//    "params": [{"name": "Number", "type": "int", "value": 3},
//               {"name": "State", "type": "string", "value": "Start"}]}
//
// "timestamp_ms" is the wall-clock time in milliseconds since 1970-01-01 UTC. "params" is present only
// for events logged with parameters (possibly an empty array), in the given order; "type" is "int"
// (64-bit), "double" or "string". A double that is infinite or NaN has "value": null and
// "nonfinite": "inf", "-inf" or "nan". Strings that are not valid UTF-8 have the bad bytes replaced by
// U+FFFD, so every line is valid JSON.
//
// The game says where the events go when it starts (AnnounceDestination), and again at the first event
// after the data folder changed, since the adapter's log lines name the outside service the game was
// written for.
//
// Each call opens, appends one whole line and closes the file. When the file cannot be written, the
// event is dropped (never queued or retried) and one error naming the file is logged; later failures
// on the same file are silent until a write succeeds again. Main thread only.
class AnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);

    static std::string FilePath();
    // Logs where events are written, once per data folder (the first call, or the first after a change).
    static void AnnounceDestination();
    // Every line of the file, each parsed; a line that is not JSON comes back discarded
    // (is_discarded()), so readers can tell. No file gives no lines.
    static std::vector<nlohmann::json> ReadLines();
};

} // namespace rs
