/*
 * Maps asset paths to paths on disk and reads whole files from there. The root is a single string
 * in a function-local static, chosen on first use and replaced by SetRoot. ReadText checks the
 * path, has Resolve put the root before it and passes the result to ReadFile.
 */
#include "platform/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rs {
namespace {
std::string& RootStorage() {
    static std::string root = [] {
        // Looked up on the first call only, so a later change to the variable has no effect. An
        // empty value counts as unset.
        if (const char* env = std::getenv("RS_ASSETS"); env && *env) {
            return std::string(env);
        }
#ifdef RS_ASSETS_DIR
        if (std::filesystem::exists(RS_ASSETS_DIR)) {
            return std::string(RS_ASSETS_DIR);
        }
#endif
        return std::string("assets");
    }();
    return root;
}
} // namespace

const std::string& Assets::Root() {
    return RootStorage();
}

void Assets::SetRoot(std::string root) {
    RootStorage() = std::move(root);
}

std::string Assets::Resolve(const std::string& relativePath) {
    if (!relativePath.empty() && relativePath.front() == '/') {
        return relativePath;
    }
    return Root() + "/" + relativePath;
}

std::optional<std::string> Assets::ReadText(const std::string& relativePath, std::string& error) {
    // Matches the two dots anywhere, so a name like "a..b.json" is refused too.
    if (relativePath.find("..") != std::string::npos) {
        error = "asset paths may not leave the assets folder: \"" + relativePath + "\"";
        return std::nullopt;
    }
    return ReadFile(Resolve(relativePath), error);
}

std::optional<std::string> Assets::ReadFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // On POSIX systems a folder may open as a stream and fail only when read.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return text;
}

} // namespace rs
