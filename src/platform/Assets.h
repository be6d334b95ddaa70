#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rs {

// The one file layer of the game's data: every file the game reads (scenes, templates, materials,
// sounds, fonts, pictures...) comes through here, from the data folder or from one zip archive of
// it. Paths in data are relative to the data's root ("templates/bot.json"); an absolute path is read
// from disk, unless it lies inside the archive (what Resolve gives for an archive root).
//
// The root is, in this order: the data installed beside the program (SDL's base path +
// ../share/ringsquad/data.zip, then ../share/ringsquad/assets, then data.zip beside the program as
// in an app bundle), $RS_ASSETS (a folder or a .zip),
// then the source tree's assets folder of a build. The current folder is never looked at.
class Assets {
public:
    static const std::string& Root();
    // A folder, or a file ending in ".zip". Drops the archive opened before.
    static void SetRoot(std::string root);
    // True when the root is a zip archive.
    static bool RootIsArchive();
    // The root chosen from the program's folder (ends in '/'), the value of $RS_ASSETS (or null) and
    // the build tree's folder, as described above; `buildTree` when nothing else exists.
    static std::string FindRoot(const std::string& basePath, const char* environment,
                                const std::string& buildTree);

    // Root() + "/" + relativePath (absolute paths unchanged), for messages and for ReadText.
    static std::string Resolve(const std::string& relativePath);
    // Reads a whole file; nullopt (with `error` set, naming the file) when it cannot.
    static std::optional<std::string> ReadText(const std::string& path, std::string& error);
    static bool Exists(const std::string& path);
    // Paths relative to the root of the files below `folder` (relative) whose names end in
    // `suffix`, sorted by name.
    static std::vector<std::string> List(const std::string& folder, const std::string& suffix);
};

} // namespace rs
