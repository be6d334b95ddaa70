#pragma once

#include "platform/core/Log.h"
#include "progress/SaveData.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rs {

// Writes save records off the main thread. A safe replacement flushes the file and its folder to disk,
// which takes milliseconds on real storage: far too long for a frame. The save component hands each
// record over here and goes on; only the newest record waiting matters, so a record handed over while
// an older one still waits replaces it. Outcomes come back to the main thread (TakeOutcomes), which
// logs them: nothing here touches the log or the game.
//
// The thread starts with the first record and ends with the writer, after writing what is waiting.
class SaveWriter {
public:
    struct Job {
        std::string path;        // where the record goes
        std::string sessionPath; // where it goes instead when something took path's place
        SaveData record;
        bool knownToExist = false; // the file was there at the last save: its absence is news
    };
    struct Outcome {
        SaveData record;
        std::string writtenTo;                               // "" when the write failed
        std::string error;                                   // why it failed
        std::vector<std::pair<LogLevel, std::string>> notes; // for the log, in order
    };

    SaveWriter() = default;
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues `job` in place of any job not yet started.
    void Submit(Job job);
    // Waits until every submitted job is written (or has failed).
    void Flush();
    // The outcomes since the last call, oldest first.
    std::vector<Outcome> TakeOutcomes();

    // The write itself: never over anything that is not a file; a missing file is created again.
    static Outcome WriteNow(const Job& job);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<Outcome> outcomes_;
    std::thread thread_;
};

} // namespace rs
