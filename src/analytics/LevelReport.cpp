/*
 * Builds the ordered key and value list that describes a battle level, and renders it as one log
 * line. Start fills in the level's keys; End calls Start and appends the outcome, so both kinds of
 * report share the same leading entries. Text walks the entries in insertion order, which makes
 * the order of the Add calls the order seen in the log.
 */
#include "analytics/LevelReport.h"

#include "analytics/NumberText.h"
#include "platform/core/Log.h"

#include <cmath>
#include <limits>

namespace rs {
namespace {

// Drops the fraction, so 12.9 becomes 12. The negated comparison also sends NaN to 0, which
// "seconds <= 0.0" would let through.
int32_t WholeSeconds(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    // Converting a double beyond the int32 range is undefined behaviour, so large values stop at
    // the maximum instead.
    if (seconds >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(std::trunc(seconds));
}

} // namespace

int32_t LevelReport::LevelLoop(int32_t actualLevelNumber, int32_t sceneCount) {
    // Guards the division below, which would be undefined for 0.
    if (sceneCount <= 0) {
        rs::Log::Error("Level report: the build has " + std::to_string(sceneCount) +
                       " scenes; level_loop taken as 1");
        return 1;
    }
    // With 10 scenes, level 9 gives q = 0 and loop 1, level 10 gives q = 1 and loop 2, and level
    // 25 gives q = 2 and loop 3.
    const int32_t q = actualLevelNumber / sceneCount;
    return q < 1 ? 1 : q + 1;
}

float LevelReport::ProgressRatio(int initialBotCount, int currentBotCount) {
    // Both counts are cast before dividing, so 10 bots at first and 4 left give 2.5. An integer
    // division would lose the fraction and be undefined with no bot left.
    return static_cast<float>(initialBotCount) / static_cast<float>(currentBotCount);
}

LevelReport LevelReport::Start(const Level& level) {
    LevelReport report;
    // The index is a scene index (1 for the first battle level); + 1 in 64 bits keeps INT32_MAX defined.
    const auto number = static_cast<int32_t>(static_cast<int64_t>(level.lastLevelIndex) + 1);
    report.Add("level_number", number);
    report.Add("level_name", std::to_string(number) + "_level");
    report.Add("level_count", level.actualLevelNumber);
    report.Add("level_diff", std::to_string(level.actualLevelNumber));
    report.Add("level_loop", LevelLoop(level.actualLevelNumber, level.sceneCount));
    report.Add("level_random", int32_t{0});
    report.Add("level_type", std::string("normal"));
    report.Add("game_mode", std::string("classic"));
    return report;
}

LevelReport LevelReport::End(const Level& level, const Finish& finish) {
    LevelReport report = Start(level);
    report.end_ = true;
    report.Add("result", finish.result);
    report.Add("time", WholeSeconds(finish.timeSinceLevelLoad));
    report.Add("progress", finish.progress);
    report.Add("continue", finish.reviveClickCount);
    return report;
}

// The pointer leads into the entry vector, so it is valid only while the report lives and gains no
// further entries.
const LevelReport::Value* LevelReport::Find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        if (entry.key == key) {
            return &entry.value;
        }
    }
    return nullptr;
}

std::string LevelReport::Text() const {
    std::string text =
        std::string("<color=yellow><b>Level report</b></color> (") + (end_ ? "end" : "start") + "): ";
    bool first = true;
    for (const Entry& entry : entries_) {
        text += (first ? "" : ", ") + entry.key + "=";
        first = false;
        if (const auto* integer = std::get_if<int32_t>(&entry.value)) {
            text += std::to_string(*integer);
        } else if (const auto* real = std::get_if<float>(&entry.value)) {
            text += FormatGeneral(*real);
        } else {
            // Quotes are put around the text without escaping what is inside; the line is meant
            // for reading, not for parsing.
            text += "\"" + std::get<std::string>(entry.value) + "\"";
        }
    }
    return text;
}

void LevelReport::WriteToLog() const {
    if (rs::Log::IsDevelopmentBuild()) {
        rs::Log::Info(Text());
    }
}

} // namespace rs
