#pragma once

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

    // Null with `error` naming the file when it is missing or not a zip archive.
    static std::unique_ptr<AssetArchive> Open(const std::string& path, std::string& error);

    const std::string& Path() const { return path_; }
    bool Contains(const std::string& name) const;
    // The whole entry; nullopt with `error` naming the archive and the entry.
    std::optional<std::string> Read(const std::string& name, std::string& error) const;
    // Every file entry (folders left out), in the archive's order.
    std::vector<std::string> Names() const;

private:
    struct Handle;
    AssetArchive(std::string path, Handle* handle);

    std::string path_;
    Handle* handle_;
};

} // namespace rs
