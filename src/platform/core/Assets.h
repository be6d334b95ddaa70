#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rs {

// The one file layer of the game's data: every file the game reads (scenes, templates, materials,
// sounds, fonts, pictures...) comes through here, from the data folder or from one zip archive of
// it. Paths in data are relative to the data's root ("templates/bot.json") and stay inside it: an
// absolute, drive-like ("C:...") or backslash path, a ".." and a link that leads out of the root are
// refused. An absolute path is the engine's own (a build file named on the command line, a font found
// by fontconfig, what Resolve gave): it is read from disk, unless it lies inside the root, when it is
// held to the same rules. Only regular files are read (never waiting on a named pipe or a device), each
// up to a size limit for its kind.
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

    // Why `path`, as written in a data file (a scene, template, material, model or clip), may not be
    // used: absolute, drive-like, with backslashes or a "..". "" when it is a sound relative path.
    // Callers that read a path from data check it with this, so that the error names the file and the
    // field.
    static std::string PathProblem(const std::string& path);
    // The same for a path written relative to the folder of the data file that names it (a material's
    // texture): ".." may climb within the root, never out of it. `folder` is what Resolve gave.
    static std::string PathProblemFrom(const std::string& folder, const std::string& path);
    // The largest file of the kind `path` names (by its ending) that is read: a JSON file (scenes,
    // templates, materials, clips) 16 MiB, models, pictures, sounds and fonts 64 MiB.
    static size_t SizeLimit(const std::string& path);

    // Root() + "/" + relativePath (absolute paths unchanged), for messages and for ReadText.
    static std::string Resolve(const std::string& relativePath);
    // Reads a whole file; nullopt (with `error` set, naming the file) when it cannot.
    static std::optional<std::string> ReadText(const std::string& path, std::string& error);
    static bool Exists(const std::string& path);
    // Paths relative to the root of the files below `folder` (relative) whose names end in
    // `suffix`, sorted by name.
    static std::vector<std::string> List(const std::string& folder, const std::string& suffix);
    // Reads a whole file by its plain file-system path (not below the assets root: an input script, say);
    // a folder, a named pipe, a device, a missing file, a file over SizeLimit or a read error is an error
    // that says which.
    static std::optional<std::string> ReadFile(const std::string& path, std::string& error);
};

} // namespace rs
