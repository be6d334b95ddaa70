#include "platform/core/AssetArchive.h"

// The browser build has no libzip: its data comes as emscripten's preloaded package, a folder in the
// page's memory file system. An archive root there is an error that says so.

namespace rs {

struct AssetArchive::Handle {};

AssetArchive::AssetArchive(std::string path, Handle* handle) : path_(std::move(path)), handle_(handle) {}

AssetArchive::~AssetArchive() {
    delete handle_;
}

std::unique_ptr<AssetArchive> AssetArchive::Open(const std::string& path, std::string& error) {
    error = path + ": the browser build reads its data from a folder, not a zip archive";
    return nullptr;
}

bool AssetArchive::Contains(const std::string& /*name*/) const {
    return false;
}

std::optional<std::string> AssetArchive::Read(const std::string& name, std::string& error,
                                              uint64_t /*limit*/) const {
    error = path_ + ": cannot read " + name + " (no archives in the browser build)";
    return std::nullopt;
}

std::vector<std::string> AssetArchive::Names() const {
    return {};
}

} // namespace rs
