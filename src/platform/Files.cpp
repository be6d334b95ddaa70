/*
 * Wraps POSIX file calls and std::filesystem for the data folder, reporting most failures as a
 * false or empty result plus a message built from errno. The folder path lives in one static
 * string that DataPath fills on first use unless SetDataPath has set it before. Create and
 * ReplaceAtomically share WriteAllTo and flush before they report success; List filters names
 * through MatchesPattern.
 */
#include "platform/Files.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace rs {
namespace {

std::string& DataPathStorage() {
    static std::string path;
    return path;
}

// Reads errno, so it must run right after the failing call; the callers below build the message
// before close or unlink can overwrite the value.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked. If it takes 4096 of 10000, the next turn starts at offset
// 4096 with 5904 left. A call interrupted by a signal is simply repeated.
bool WriteAllTo(int fd, const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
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

} // namespace

std::string Files::DefaultDataPath() {
    char* pref = SDL_GetPrefPath("Ringsquad", "ringsquad");
    if (!pref) {
        return ".ringsquad-data";
    }
    std::string path = pref;
    SDL_free(pref);
    // SDL ends the path with a separator, which is trimmed here; the size check keeps a bare "/"
    // whole.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

const std::string& Files::DataPath() {
    std::string& path = DataPathStorage();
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
    // An existing folder passes create_directories even when it is read-only, hence this separate
    // test. The stored path changes only after both checks, so a failure keeps the previous
    // folder.
    if (::access(folder.c_str(), W_OK) != 0) {
        error = Errno("cannot write to data folder", folder);
        return false;
    }
    DataPathStorage() = folder;
    return true;
}

std::string Files::Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Errno("cannot open", path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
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
        // Zero bytes means end of file; an empty file therefore gives an empty vector, not
        // nullopt.
        if (n == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool Files::Create(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // O_EXCL makes the existence check and the creation one step, so a file that appears in
    // between is not overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", path);
        return false;
    }
    const bool ok = WriteAllTo(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) {
        error = Errno("cannot write", path);
    }
    ::close(fd);
    return ok;
}

bool Files::ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                              std::string& error) {
    // Being in the same folder keeps both names on one file system, which rename needs. O_TRUNC
    // below discards what an interrupted earlier run may have left under this name.
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Errno("cannot create", temporary);
        return false;
    }
    // The flush has to come before the rename, or a crash could leave the final name on data that
    // never reached the disk.
    if (!WriteAllTo(fd, bytes) || ::fsync(fd) != 0) {
        error = Errno("cannot write", temporary);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = Errno("cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself durable. A bare file name has no parent path, so
    // "." is used. The new content is already in place by now, so a folder that cannot be opened
    // does not turn the result into a failure.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Files::Delete(const std::string& path, std::string& error) {
    if (::unlink(path.c_str()) != 0) {
        error = Errno("cannot delete", path);
        return false;
    }
    return true;
}

// On a mismatch, the last '*' takes one more character and matching resumes behind it. With
// "abcbc" and "a*bc", the star first takes nothing and "bc" matches, but the name goes on; it then
// grows to "b" and to "bc", and the final "bc" matches.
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
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing, so "a" fits "a*".
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<std::string> Files::List(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a missing folder yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) {
            const std::string name = entry.path().filename().string();
            if (MatchesPattern(name, pattern)) {
                names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Files::MoveAside(const std::string& path, const std::string& suffix, std::string& error) {
    std::string target = path + suffix;
    // Tries names until one is free: "save.json" with ".bad" gives "save.json.bad", then
    // "save.json.bad.1". The second test also counts folders and other non-regular entries as
    // taken.
    for (int i = 1; Exists(target) || std::filesystem::exists(target); ++i) {
        target = path + suffix + "." + std::to_string(i);
    }
    // link + unlink never replaces an existing file, unlike rename.
    if (::link(path.c_str(), target.c_str()) != 0) {
        if (::rename(path.c_str(), target.c_str()) != 0) {
            error = Errno("cannot move aside", path);
            return "";
        }
        return target;
    }
    ::unlink(path.c_str());
    return target;
}

} // namespace rs
