#pragma once

#include <optional>
#include <string>

namespace rs {

// Where data files live. Paths in data are relative to the assets folder ("templates/bot.json").
// The folder is $RS_ASSETS when set, else "assets" beside the executable's working tree (the
// source checkout's assets folder in builds from it).
class Assets {
public:
    static const std::string& Root();
    static void SetRoot(std::string root);
    static std::string Resolve(const std::string& relativePath);
    // Reads a whole file below the assets folder; nullopt (with `error` set) when it cannot.
    static std::optional<std::string> ReadText(const std::string& relativePath, std::string& error);
    // Reads a whole file by its plain path; a folder, a missing file or a read error is an error that
    // says which.
    static std::optional<std::string> ReadFile(const std::string& path, std::string& error);
};

} // namespace rs
