#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// The persistent data folder and safe file operations on it. All paths are plain file-system paths;
// nothing here interprets file contents.
class Files {
public:
    // The data folder: --data-dir, or SDL's preferences path for the game.
    static const std::string& DataPath();
    // Uses `folder` as the data folder (created when missing); false with `error` when it cannot be
    // created or written.
    static bool SetDataPath(const std::string& folder, std::string& error);
    static std::string DefaultDataPath();
    static std::string Join(const std::string& folder, const std::string& name);

    static bool Exists(const std::string& path);
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string& error);
    // Creates a new file (fails when one exists).
    static bool Create(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
    // Replaces the whole file safely: writes a temporary file beside it, flushes it to disk, renames
    // it over the old one and flushes the folder, so a crash leaves either the old or the new file.
    static bool ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                  std::string& error);
    static bool Delete(const std::string& path, std::string& error);
    // Names (no folder) of the files in `folder` matching a pattern with '*' and '?', sorted by name.
    static std::vector<std::string> List(const std::string& folder, const std::string& pattern);
    // Renames `path` to path + suffix, or path + suffix + ".1", ".2" … never overwriting a file;
    // returns the new path, or "" (with `error`) when it could not be moved.
    static std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error);
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
};

} // namespace rs
