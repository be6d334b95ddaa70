#pragma once

#include <string>

namespace rs {

// The advisory lock that keeps two copies of the game (or the game and `save reset`) off one data
// folder: an exclusive flock on the file "ringsquad.lock" in it, held as long as this object lives and
// let go by the system when the process ends in any way, SIGKILL included. The lock file holds the
// holder's process id, for the message of the copy that is refused.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "ringsquad.lock";

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `folder` without waiting. False with `error` when another process holds it
    // (naming that process) or the lock file cannot be opened.
    bool Acquire(const std::string& folder, std::string& error);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace rs
