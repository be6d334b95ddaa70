#pragma once

#include <cstdint>
#include <cstdio>
#include <limits>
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
    // Uses `folder` as the data folder as it is, creating nothing (commands that only read).
    static void UseDataPathForReading(const std::string& folder);
    // SDL's preferences folder for the game. SDL creates it when asked for it; with `create` false the
    // same path is worked out without creating anything (where the platform's rule is known).
    static std::string DefaultDataPath(bool create = true);
    static std::string Join(const std::string& folder, const std::string& name);

    // A regular file, or a link to one.
    static bool Exists(const std::string& path);
    // What stands at `path` that is not a file to read or replace: "" for a regular file, a link to one
    // or nothing at all; otherwise its description ("a folder", "a named pipe", "a link to /x, which
    // does not exist", ...), for messages.
    static std::string WhatIsInTheWay(const std::string& path);
    // Reads a whole regular file. Never blocks on a pipe or device: anything but a regular file is an
    // error, and so is a file larger than `limit` bytes (refused before it is read).
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& path, std::string& error,
                                                       size_t limit = std::numeric_limits<size_t>::max());
    // Opens a regular file to append to (created when missing) the same safe way: a named pipe,
    // device or folder in its place is an error and never waited on. Null with `error` on failure.
    static std::FILE* OpenForAppend(const std::string& path, std::string& error);
    // Creates a new file the same safe way as ReplaceAtomically (a crash or a full disk leaves no file
    // or the whole one, never a part); fails when anything exists at `path`.
    static bool Create(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
    // Replaces the whole file safely: writes a temporary file of a name of its own beside it (so two
    // writers never share one), flushes it to disk, renames it over the old one and flushes the folder,
    // so a crash leaves either the old or the new file.
    static bool ReplaceAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                                  std::string& error);
    // Removes the temporary files that writers of `path` left behind when they were killed (those of
    // processes no longer running); returns how many.
    static int RemoveStaleTemporaries(const std::string& path);
    // Flushes the folder holding `path`, so that a create, rename or removal in it is on disk.
    static void SyncFolderOf(const std::string& path);
    static bool Delete(const std::string& path, std::string& error);
    // Names (no folder) of the files in `folder` matching a pattern with '*' and '?', sorted by name.
    static std::vector<std::string> List(const std::string& folder, const std::string& pattern);
    // Renames `path` to path + suffix, or path + suffix + ".1", ".2" … never overwriting a file;
    // returns the new path, or "" (with `error`) when it could not be moved.
    static std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error);
    static bool MatchesPattern(const std::string& name, const std::string& pattern);
    // "2.0 GiB", "16.0 MiB", "512 bytes", for messages about sizes.
    static std::string SizeText(uint64_t bytes);
};

} // namespace rs
