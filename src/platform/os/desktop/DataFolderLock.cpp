/*
 * Guards a folder with a kernel lock on an open descriptor: Acquire opens the file, locks it and
 * only then writes its process id, and keeping the descriptor is what keeps the lock. The file
 * itself stays behind after Release, and its text decides nothing.
 */
#include "platform/os/DataFolderLock.h"

#include "platform/os/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace rs {

DataFolderLock::~DataFolderLock() {
    Release();
}

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    // A lock still held here would refuse the new one, as flock conflicts between two openings of
    // one file even within a process.
    Release();
    const std::string path = Files::Join(folder, kFileName);
    // No O_TRUNC: a refused copy must not wipe the holder's id.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        const int lockError = errno;
        if (lockError == EWOULDBLOCK) {
            char buffer[32] = {};
            const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
            std::string holder(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) {
                holder.pop_back();
            }
            error = "another copy of the game" + (holder.empty() ? "" : " (process " + holder + ")") +
                    " is using the data folder " + folder +
                    "; close it first, or give this one a folder of its own with --data-dir";
        } else {
            error = "cannot lock " + path + ": " + std::strerror(lockError);
        }
        ::close(fd);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Cut first, or "99" written over "12345" would leave "45" on a second line.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

void DataFolderLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the last descriptor lets the flock go
        fd_ = -1;
    }
}

} // namespace rs
