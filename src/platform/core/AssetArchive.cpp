/*
 * Opens a zip archive through libzip, refuses it when its entries claim unreasonable sizes, and
 * then serves entries by name as whole strings. Open does the checking once and passes a live zip
 * handle to the object, which the other methods use without testing it and the destructor
 * releases. Failures come back as an empty result with a message that starts with the archive's
 * path.
 */
#include "platform/core/AssetArchive.h"

#include "platform/os/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace rs {

// Defined here so that the header needs no libzip types.
struct AssetArchive::Handle {
    zip_t* zip = nullptr;
};

AssetArchive::AssetArchive(std::string path, Handle* handle) : path_(std::move(path)), handle_(handle) {}

AssetArchive::~AssetArchive() {
    if (handle_ != nullptr) {
        // Discarding closes the archive without writing anything back, and with it the descriptor
        // that zip_fdopen took over.
        zip_discard(handle_->zip);
        delete handle_;
    }
}

std::unique_ptr<AssetArchive> AssetArchive::Open(const std::string& path, std::string& error) {
    // Opened here, without waiting on a named pipe, and handed to libzip only when it is a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const std::string inTheWay = fd < 0 ? std::strerror(errno) : "it is " + Files::WhatIsInTheWay(path);
        // A bare "it is " means that WhatIsInTheWay had no description to give, so a general
        // wording stands in.
        error = path + ": cannot open the data archive (" + (inTheWay == "it is " ? "not a file" : inTheWay) +
                ")";
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int code = 0;
    // On success libzip owns fd and it must not be closed here; on failure it is still ours to
    // close. ZIP_CHECKCONS adds stricter consistency checks, so a contradictory archive fails now
    // rather than at a later read.
    zip_t* zip = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (zip == nullptr) {
        ::close(fd);
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = path + ": cannot open the data archive (" + zip_error_strerror(&reason) + ")";
        zip_error_fini(&reason);
        return nullptr;
    }
    // The sizes the archive claims, judged before anything is inflated.
    uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        // An entry without a known size cannot be judged and is passed over; Read refuses such an
        // entry for the same reason.
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_SIZE) == 0) {
            continue;
        }
        const std::string name = (stat.valid & ZIP_STAT_NAME) != 0 && stat.name != nullptr ? stat.name : "?";
        total += stat.size;
        const uint64_t stored = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : stat.size;
        // The division drops the fraction: 2 MiB stored in 10000 bytes gives 209 and is refused,
        // in 10485 bytes it gives 200 and passes. The lower bound of 1 avoids dividing by a stored
        // size of zero.
        if (stat.size > kRatioFloor && stat.size / std::max<uint64_t>(stored, 1) > kMaxRatio) {
            error = path + ": refused: \"" + name + "\" would inflate from " + Files::SizeText(stored) +
                    " to " + Files::SizeText(stat.size) + ", more than " + std::to_string(kMaxRatio) +
                    " times its stored size";
            zip_discard(zip);
            return nullptr;
        }
        if (total > kMaxInflatedTotal) {
            error = path + ": refused: its entries would inflate to more than " +
                    Files::SizeText(kMaxInflatedTotal) + " in all";
            zip_discard(zip);
            return nullptr;
        }
    }
    return std::unique_ptr<AssetArchive>(new AssetArchive(path, new Handle{zip}));
}

bool AssetArchive::Contains(const std::string& name) const {
    return zip_name_locate(handle_->zip, name.c_str(), 0) >= 0;
}

std::optional<std::string> AssetArchive::Read(const std::string& name, std::string& error,
                                              uint64_t limit) const {
    const zip_int64_t index = zip_name_locate(handle_->zip, name.c_str(), 0);
    zip_stat_t stat;
    // The index is tested first because a missing name gives -1, which the cast would turn into a
    // huge entry number.
    if (index < 0 || zip_stat_index(handle_->zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        (stat.valid & ZIP_STAT_SIZE) == 0) {
        error = path_ + ": no file \"" + name + "\" in the data archive";
        return std::nullopt;
    }
    if (stat.size > limit) {
        error = path_ + ": refused: \"" + name + "\" would inflate to " + Files::SizeText(stat.size) +
                ", more than the " + Files::SizeText(limit) + " such a file may have";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(handle_->zip, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        error = path_ + ": cannot read \"" + name + "\" (" + zip_strerror(handle_->zip) + ")";
        return std::nullopt;
    }
    std::string bytes(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    // A read error (-1) and a short read both count as damage.
    const bool ok = got == static_cast<zip_int64_t>(stat.size);
    if (!ok) {
        error = path_ + ": \"" + name + "\" is damaged in the data archive (" + zip_file_strerror(file) + ")";
    }
    // Closed only after the message is built, since zip_file_strerror reads its text from the open
    // file.
    zip_fclose(file);
    if (!ok) {
        return std::nullopt;
    }
    return bytes;
}

std::vector<std::string> AssetArchive::Names() const {
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(handle_->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(handle_->zip, static_cast<zip_uint64_t>(i), 0);
        // Folder entries end in '/'. The test for an empty name must come before the look at its
        // last character.
        if (name != nullptr && *name != '\0' && name[std::char_traits<char>::length(name) - 1] != '/') {
            names.emplace_back(name);
        }
    }
    return names;
}

} // namespace rs
