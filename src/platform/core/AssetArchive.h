#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// One zip archive of the game's data, read through libzip (a phone app's data lives inside its
// package). Entry names are the data's own relative paths ("scenes/Level_01.json").
class AssetArchive {
public:
    ~AssetArchive();
    AssetArchive(const AssetArchive&) = delete;
    AssetArchive& operator=(const AssetArchive&) = delete;

    // The most an archive may inflate to in all, and the highest ratio of an entry's inflated size to its
    // stored size (for entries above kRatioFloor: small files of one repeated byte squeeze further).
    static constexpr uint64_t kMaxInflatedTotal = uint64_t{1} << 30;
    static constexpr uint64_t kMaxRatio = 200;
    static constexpr uint64_t kRatioFloor = uint64_t{1} << 20;

    // Null with `error` naming the file when it is missing, not a regular file, not a zip archive, or
    // would inflate to absurd sizes (above kMaxInflatedTotal in all, or an entry beyond kMaxRatio).
    static std::unique_ptr<AssetArchive> Open(const std::string& path, std::string& error);

    const std::string& Path() const { return path_; }
    bool Contains(const std::string& name) const;
    // The whole entry; nullopt with `error` naming the archive and the entry, also when it inflates to
    // more than `limit` bytes (refused before anything is allocated).
    std::optional<std::string> Read(const std::string& name, std::string& error,
                                    uint64_t limit = UINT64_MAX) const;
    // Every file entry (folders left out), in the archive's order.
    std::vector<std::string> Names() const;

private:
    struct Handle;
    AssetArchive(std::string path, Handle* handle);

    std::string path_;
    Handle* handle_;
};

} // namespace rs
