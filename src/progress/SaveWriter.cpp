/*
 * Writes save records on a background thread that holds at most one waiting job. Submit fills that
 * slot and wakes Run, which takes the job out, calls WriteNow without the lock and stores an
 * Outcome for TakeOutcomes to hand back. One mutex guards the slot, the flags and the outcome
 * list, and one condition variable serves both directions: new work for the thread, finished work
 * for Flush.
 */
#include "progress/SaveWriter.h"

#include "platform/os/Files.h"
#include "progress/SaveCodec.h"

namespace rs {

// The flag is set under the lock so the thread cannot miss it between testing its condition and
// going to sleep. A writer that never received a job has no thread to join.
SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void SaveWriter::Submit(Job job) {
#ifdef __EMSCRIPTEN__
    // A browser page has no threads here, and needs none: the write goes to memory, and the copy to
    // IndexedDB that follows it runs in the background by itself.
    Outcome outcome = WriteNow(job);
    std::lock_guard lock(mutex_);
    outcomes_.push_back(std::move(outcome));
#else
    {
        std::lock_guard lock(mutex_);
        // Overwrites a job still waiting: if A is being written and B waits, submitting C drops B,
        // and B never gets an outcome.
        pending_ = std::move(job);
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
#endif
}

void SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    // Both tests are needed, since a job being written has already left the slot. Its outcome is
    // stored before busy_ clears, so TakeOutcomes called after this finds it.
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::vector<SaveWriter::Outcome> SaveWriter::TakeOutcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stop_; });
        // The slot is tested before stop_, so a job waiting at shutdown is still written.
        if (!pending_)
            return; // stopping with nothing left to write
        Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Released during the disk write so that Submit and TakeOutcomes do not block the caller
        // for its length.
        lock.unlock();
        Outcome outcome = WriteNow(job);
        lock.lock();
        outcomes_.push_back(std::move(outcome));
        busy_ = false;
        changed_.notify_all();
    }
}

SaveWriter::Outcome SaveWriter::WriteNow(const Job& job) {
    Outcome outcome;
    outcome.record = job.record;
    std::string path = job.path;
    bool knownToExist = job.knownToExist;
    if (const std::string inTheWay = Files::WhatIsInTheWay(path); !inTheWay.empty()) {
        // Something took the file's place while the game ran: never write over it.
        if (path == job.sessionPath || !Files::WhatIsInTheWay(job.sessionPath).empty()) {
            outcome.error = "cannot save: " + path + " is " + inTheWay + " now";
            return outcome;
        }
        outcome.notes.emplace_back(LogLevel::Error, "SaveSystem: " + path + " is " + inTheWay +
                                                        " now; this session's progress is saved in " +
                                                        job.sessionPath + " instead");
        path = job.sessionPath;
        // The flag described the original path; keeping it would report a session file not yet
        // created as removed.
        knownToExist = false;
    }
    const std::vector<std::uint8_t> bytes = SaveCodec::Encode(job.record);
    bool ok = false;
    if (Files::Exists(path)) {
        ok = Files::ReplaceAtomically(path, bytes, outcome.error);
    } else {
        if (knownToExist)
            outcome.notes.emplace_back(LogLevel::Warning,
                                       "SaveSystem: the save file " + path +
                                           " was removed while the game ran; writing it again");
        ok = Files::Create(path, bytes, outcome.error);
    }
    if (!ok) {
        outcome.error = "cannot save: " + outcome.error;
        return outcome;
    }
    outcome.error.clear();
    outcome.writtenTo = path;
    return outcome;
}

} // namespace rs
