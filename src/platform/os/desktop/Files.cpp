/*
 * Reads, writes, moves and lists files through POSIX calls, so that failures come back as a
 * message or an empty result. Writers share one path: the bytes go to a temporary file beside the
 * target, are flushed, and only then take the final name, after which the folder is flushed too.
 * Readers and appenders share another, which opens first and then checks that the open descriptor
 * is a regular file. The only lasting state is the chosen data folder and the counter behind
 * temporary names; neither the folder string nor its setters take a lock.
 */
#include "platform/os/Files.h"

#ifdef __EMSCRIPTEN__
#include "platform/os/WebStorage.h"
#endif

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

// An empty string means that no folder has been chosen yet. Being local to the function, it is
// built on first use, whatever the order of static initialisation.
std::string& DataPathStorage() {
    static std::string path;
    return path;
}

// Reads errno, so call it right after the failed call, before a close or unlink can change the
// value.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAllTo(int fd, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers
        // the remaining 5904 from offset 4096.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Shared by the writer of temporary names and RemoveStaleTemporaries; a change here makes
// leftovers with the old mark unrecognisable.
constexpr const char* kTemporaryMark = ".tmp";

// A name no other write uses: the process id tells writers of two processes apart, the counter two
// writes of one process, and RemoveStaleTemporaries which leftovers belong to no running writer.
std::string TemporaryPathFor(const std::string& path) {
    // For "save.json" in process 4242 the first name is "save.json.tmp-4242-0", the next ends in
    // "-1". The counter is atomic so that threads writing at once get different names.
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMark + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Writes `bytes` to a new temporary file beside `path` and flushes it; "" with `error` on failure (then
// nothing is left behind).
std::string WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string temporary = TemporaryPathFor(path);
    // O_EXCL refuses a name already in use, so a leftover is never written into. Staying in the
    // target's folder keeps the later rename within one file system, where it is a single step.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", temporary);
        return "";
    }
    // The flush must come before the caller's rename; otherwise a crash could keep the new name
    // but lose the contents.
    if (!WriteAllTo(fd, bytes) || ::fsync(fd) != 0) {
        error = Errno("cannot write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return "";
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0) {
        error = Errno("cannot write", temporary);
        ::unlink(temporary.c_str());
        return "";
    }
    return temporary;
}

// Moves `from` to `to` only when nothing is at `to`.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    // The kernel checks and moves in one step here. Only EINVAL and ENOSYS, meaning the flag or
    // call is unsupported, go on to the next way; other errors are final and stay in errno for the
    // caller.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
#ifdef __EMSCRIPTEN__
    // The browser's memory file system has no hard links, and no other writer: this page's one
    // thread is the only one that sees it, so nothing can come between the look and the rename.
    if (::access(to.c_str(), F_OK) == 0 || errno != ENOENT) {
        // Gives the same errno as the other ways do for a taken name, which MoveAside tests for.
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
    // A file system without the flag: link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    // A crash between link and unlink leaves the file under both names, never under neither.
    return true;
}

bool ProcessIsRunning(long pid) {
    // kill treats zero and negative ids as process groups, and an id too large for pid_t would be
    // cut down to some other process's. Such ids count as not running.
    if (pid <= 0 || pid != static_cast<long>(static_cast<pid_t>(pid))) {
        return false;
    }
    // Signal 0 only asks whether the process exists. EPERM also means that it does, under another
    // user, so only ESRCH counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

std::string Files::DefaultDataPath(bool create) {
#if defined(__linux__) && !defined(__ANDROID__)
    if (!create) {
        // What SDL_GetPrefPath gives on Linux, without the folders it would create.
        const char* xdg = SDL_getenv("XDG_DATA_HOME");
        const char* home = SDL_getenv("HOME");
        std::string base;
        // A variable set to nothing counts as unset. With only HOME=/home/u the result is
        // "/home/u/.local/share/Ringsquad/ringsquad".
        if (xdg && *xdg) {
            base = xdg;
        } else if (home && *home) {
            base = Join(home, ".local/share");
        }
        if (!base.empty()) {
            return Join(base, "Ringsquad/ringsquad");
        }
    }
#else
    (void)create;
#endif
    char* pref = SDL_GetPrefPath("Ringsquad", "ringsquad");
    if (!pref) {
        // Without a folder from SDL, the data goes to one relative to the working directory.
        return ".ringsquad-data";
    }
    std::string path = pref;
    SDL_free(pref);
    // SDL ends its path with a separator; dropping it gives the same form as the branch above. The
    // size check keeps a bare "/" whole.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

const std::string& Files::DataPath() {
    std::string& path = DataPathStorage();
    // The first call settles the default and lets SDL create that folder, so a chosen folder has
    // to be set before anything asks for the path.
    if (path.empty()) {
        path = DefaultDataPath();
    }
    return path;
}

bool Files::SetDataPath(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create data folder " + folder + ": " + ec.message();
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = Errno("cannot write to data folder", folder);
        return false;
    }
    // Stored only after both checks, so a refused folder leaves the earlier choice in force.
    DataPathStorage() = folder;
    return true;
}

void Files::UseDataPathForReading(const std::string& folder) {
    // Nothing is checked, so a missing folder shows only when something in it is read. An empty
    // string brings back the default at the next DataPath call.
    DataPathStorage() = folder;
}

std::string Files::Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be looked at gives false, just as a
    // missing one does.
    return std::filesystem::is_regular_file(path, ec);
}

std::string Files::WhatIsInTheWay(const std::string& path) {
    // lstat describes the link itself, where stat would report a broken link as nothing there.
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        return errno == ENOENT
                   ? ""
                   : std::string("something that cannot be looked at (") + std::strerror(errno) + ")";
    }
    struct stat target = own;
    std::string link;
    if (S_ISLNK(own.st_mode)) {
        std::error_code ec;
        link = std::filesystem::read_symlink(path, ec).string();
        if (::stat(path.c_str(), &target) != 0) {
            return errno == ENOENT
                       ? "a link to " + link + ", which does not exist"
                       : "a link to " + link + " that cannot be followed (" + std::strerror(errno) + ")";
        }
    }
    // Puts the link before the kind of its target, as in "a link to /x, which is a folder".
    const std::string prefix = link.empty() ? "" : "a link to " + link + ", which is ";
    if (S_ISREG(target.st_mode)) {
        return "";
    }
    if (S_ISDIR(target.st_mode)) {
        return prefix + "a folder";
    }
    if (S_ISFIFO(target.st_mode)) {
        return prefix + "a named pipe";
    }
    if (S_ISSOCK(target.st_mode)) {
        return prefix + "a socket";
    }
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) {
        return prefix + "a device";
    }
    return prefix + "not a file";
}

namespace {} // namespace

std::string Files::SizeText(uint64_t bytes) {
    char text[32];
    // Each unit starts at its exact power of two: 1572864 gives "1.5 MiB", while 1048575 is still
    // written in bytes. Rounding comes after the choice, so one byte under a GiB reads "1024.0
    // MiB".
    if (bytes >= (uint64_t{1} << 30)) {
        std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1 << 30));
    } else if (bytes >= (uint64_t{1} << 20)) {
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
    } else {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    }
    return text;
}

namespace {

// Opens `path` with `flags` plus O_NONBLOCK (opening a named pipe must not wait for its other end) and
// keeps it only when it is a regular file; -1 with `error` otherwise.
int OpenRegular(const std::string& path, int flags, const char* verb, std::string& error, struct stat& info) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        if (errno == ENXIO) {
            // A pipe opened to write with no reader.
            error = std::string(verb) + " " + path + ": it is a named pipe";
        } else {
            error = Errno(verb, path);
        }
        return -1;
    }
    // Checks the descriptor rather than the path, so the answer holds for the very file opened
    // even if the path changes meanwhile. It also fills `info`, from which ReadAll takes the size.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // This second look by path only words the message; if a regular file stands there by now,
        // it returns "" and the text falls back to "not a file".
        const std::string inTheWay = Files::WhatIsInTheWay(path);
        error = inTheWay == "a folder" ? path + " is a folder, not a file"
                                       : std::string(verb) + " " + path + ": it is " +
                                             (inTheWay.empty() ? "not a file" : inTheWay);
        ::close(fd);
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; blocking mode keeps short writes away.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path, std::string& error,
                                                   size_t limit) {
    struct stat info {};
    const int fd = OpenRegular(path, O_RDONLY, "cannot read", error, info);
    if (fd < 0) {
        return std::nullopt;
    }
    // Closes the descriptor itself, so a caller must return its result at once and not touch `fd`
    // again.
    const auto tooLarge = [&](uint64_t size) {
        error = "cannot read " + path + ": it is " + SizeText(size) + ", more than the " + SizeText(limit) +
                " such a file may have";
        ::close(fd);
        return std::nullopt;
    };
    if (static_cast<uint64_t>(info.st_size) > limit) {
        return tooLarge(static_cast<uint64_t>(info.st_size));
    }
    std::vector<uint8_t> bytes;
    // The reported size is only a hint for the allocation. The loop reads until read returns 0,
    // since files such as those in /proc report size 0 and still have contents.
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = Errno("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<size_t>(n) > limit) {
            return tooLarge(bytes.size() + static_cast<size_t>(n));
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

std::FILE* Files::OpenForAppend(const std::string& path, std::string& error) {
    struct stat info {};
    const int fd = OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT, "cannot open", error, info);
    if (fd < 0) {
        return nullptr;
    }
    // On success the stream owns the descriptor, and the caller's fclose closes both; on failure
    // it is still ours to close.
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) {
        error = Errno("cannot open", path);
        ::close(fd);
    }
    return file;
}

bool Files::Create(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // Catches folders, pipes and the like before anything is written. An existing regular file
    // passes, as WhatIsInTheWay returns "" for it, and is refused by RenameNoReplace below.
    if (const std::string inTheWay = WhatIsInTheWay(path); !inTheWay.empty()) {
        error = "cannot create " + path + ": " + inTheWay + " is there";
        return false;
    }
    const std::string temporary = WriteTemporary(path, bytes, error);
    if (temporary.empty()) {
        return false;
    }
    if (!RenameNoReplace(temporary, path)) {
        error = Errno("cannot create", path);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool Files::ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::string& error) {
    const std::string temporary = WriteTemporary(path, bytes, error);
    if (temporary.empty()) {
        return false;
    }
    // rename swaps the name in one step, so readers see the old file or the new one. If `path` is
    // a link, the link itself is replaced and its target stays as it was.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Errno("cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

void Files::SyncFolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent part, so its folder is the working directory. Failures here
    // are not reported: the file is already in place, and only the flush of its name is in doubt.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in memory until it is copied to IndexedDB.
    WebStorage::Flush();
#endif
}

int Files::RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path full(path);
    const std::string folder = full.parent_path().empty() ? "." : full.parent_path().string();
    const std::string stem = full.filename().string() + kTemporaryMark;
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0) {
            continue;
        }
        // "<name>.tmp" (one name shared by every writer, as older builds wrote) or "<name>.tmp-<pid>-<n>".
        const std::string rest = name.substr(stem.size());
        // No process id follows the bare mark, so such a file is taken as stale without asking
        // whether a writer runs.
        bool stale = rest.empty();
        if (rest.size() > 1 && rest[0] == '-') {
            char* end = nullptr;
            const long pid = std::strtol(rest.c_str() + 1, &end, 10);
            // For "save.json.tmp-4242-0" the rest is "-4242-0": strtol reads 4242 and must stop at
            // the second '-'. The file stays while any process has that id, which also spares this
            // process's own writes.
            stale = end && *end == '-' && !ProcessIsRunning(pid);
        }
        std::error_code removeError;
        if (stale && entry.is_regular_file(removeError) &&
            std::filesystem::remove(entry.path(), removeError)) {
            ++removed;
        }
    }
    // One flush covers all the removals, and none is made when the folder did not change.
    if (removed > 0) {
        SyncFolderOf(path);
    }
    return removed;
}

bool Files::Delete(const std::string& path, std::string& error) {
    // Takes away a link rather than its target, and a missing file is an error too. The folder is
    // not flushed; SyncFolderOf does that where the removal must last.
    if (::unlink(path.c_str()) != 0) {
        error = Errno("cannot delete", path);
        return false;
    }
    return true;
}

bool Files::MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative glob with backtracking for '*'.
    size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // Lets the last '*' take one more character and tries again behind it. With "aab" and
            // "*ab", the first 'a' matches but the second is not 'b', so the star takes one 'a'
            // and "ab" then fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "save*" accepts "save".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<std::string> Files::List(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened gives an iterator already at its end, and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) {
            const std::string name = entry.path().filename().string();
            if (MatchesPattern(name, pattern)) {
                names.push_back(name);
            }
        }
    }
    // Directory order is unspecified. The sort compares characters, not numbers: "save10" comes
    // before "save2".
    std::sort(names.begin(), names.end());
    return names;
}

std::string Files::MoveAside(const std::string& path, const std::string& suffix, std::string& error) {
    std::string target = path + suffix;
    // With suffix ".bad", "a.json" becomes "a.json.bad"; if that is taken, "a.json.bad.1", then
    // "a.json.bad.2". The number is added to the original name each time, so endings do not pile
    // up.
    for (int i = 1; Exists(target) || std::filesystem::exists(target); ++i) {
        target = path + suffix + "." + std::to_string(i);
    }
    // Never over a file that appeared meanwhile, unlike a plain rename.
    if (!RenameNoReplace(path, target) && (errno == EEXIST || ::rename(path.c_str(), target.c_str()) != 0)) {
        error = Errno("cannot move aside", path);
        return "";
    }
    SyncFolderOf(path);
    return target;
}

} // namespace rs
