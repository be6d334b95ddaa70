/*
 * Finds the root of the game's data and reads, tests and lists files below it, from a folder or a
 * zip archive. One shared State holds the root and the archive, which is opened at the first
 * request that needs it and dropped by SetRoot. ReadText, Exists and List lock that state for
 * their whole run and then branch on the kind of root. ReadText first puts paths below the root
 * through PathProblem, while ReadFile bypasses the root altogether.
 */
#include "platform/core/Assets.h"

#include "platform/core/AssetArchive.h"
#include "platform/os/Files.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>

namespace rs {
namespace {

// The length test keeps the subtraction from wrapping around when the text is shorter than the
// suffix. An empty suffix matches any text.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string ProgramFolder() {
    char* base = SDL_GetBasePath();
    // SDL may have no base path to give; FindRoot skips the installed places when it gets an empty
    // string.
    if (base == nullptr) {
        return "";
    }
    std::string folder = base;
    // SDL allocated the string, so it is copied before being handed back with SDL_free.
    SDL_free(base);
    return folder;
}

struct State {
    std::mutex mutex;
    std::string root;
    std::unique_ptr<AssetArchive> archive;
    // Kept after a failed open, so that each later read reports the same reason.
    std::string archiveError;
    bool archiveTried = false;

    State() {
        const char* env = std::getenv("RS_ASSETS");
#ifdef RS_ASSETS_DIR
        const std::string buildTree = RS_ASSETS_DIR;
#else
        const std::string buildTree;
#endif
        std::error_code ec;
        // A relative root is fixed against the current folder once, here, so changing folder later
        // does not move the data.
        root = std::filesystem::absolute(Assets::FindRoot(ProgramFolder(), env, buildTree), ec)
                   .lexically_normal()
                   .string();
        // The root is kept without a trailing '/', because prefixes are built as root + "/":
        // "/d/assets/" would give "/d/assets//" and match no path. A root of "/" alone stays.
        if (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
    }

    // The archive of an archive root (opened on first use); null with archiveError otherwise.
    const AssetArchive* Archive() {
        // A failed open is remembered too and not tried again until SetRoot clears the flag.
        // Callers hold the mutex.
        if (!archiveTried) {
            archiveTried = true;
            archive = AssetArchive::Open(root, archiveError);
        }
        return archive.get();
    }
};

State& Storage() {
    // Built on first use. The constructor runs inside this initialisation, so what it calls,
    // FindRoot included, must not come back to Storage.
    static State state;
    return state;
}

// Where `path` lives: an entry of the archive (`entry` set, true) or a file on disk (false).
bool InArchive(State& state, const std::string& path, std::string& entry) {
    if (!Assets::RootIsArchive()) {
        return false;
    }
    if (!path.empty() && path.front() == '/') {
        // With the root "/d/data.zip", "/d/data.zip/scenes/a.json" becomes the entry
        // "scenes/a.json", while "/d/other.json" is a file on disk.
        const std::string prefix = state.root + "/";
        if (path.compare(0, prefix.size(), prefix) != 0) {
            return false;
        }
        entry = path.substr(prefix.size());
    } else {
        entry = path;
    }
    return true;
}

} // namespace

const std::string& Assets::Root() {
    // A reference to the live string, so a later SetRoot changes what the caller sees.
    return Storage().root;
}

void Assets::SetRoot(std::string root) {
    State& state = Storage();
    std::lock_guard lock(state.mutex);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(root, ec);
    state.root = ec ? std::move(root) : absolute.lexically_normal().string();
    if (state.root.size() > 1 && state.root.back() == '/') {
        state.root.pop_back();
    }
    // These three go together: the archive, its error and the flag all describe the previous root.
    state.archive.reset();
    state.archiveError.clear();
    state.archiveTried = false;
}

bool Assets::RootIsArchive() {
    // Judged by the ending alone, in lower case, without looking at the disk. InArchive and
    // ReadText call this with the mutex held, so it must not lock it again.
    return EndsWith(Storage().root, ".zip");
}

std::string Assets::FindRoot(const std::string& basePath, const char* environment,
                             const std::string& buildTree) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!basePath.empty()) {
        // An install below a prefix, then an app bundle (iOS) with the archive beside the program.
        const fs::path base(basePath);
        // For a program in "/usr/bin/" this is "/usr/bin/../share/ringsquad", which
        // weakly_canonical below turns into "/usr/share/ringsquad".
        const fs::path installed = base / ".." / "share" / "ringsquad";
        for (const fs::path& candidate : {installed / "data.zip", installed / "assets", base / "data.zip"}) {
            if (fs::exists(candidate, ec)) {
                return fs::weakly_canonical(candidate, ec).string();
            }
        }
    }
    // An empty variable counts as unset. A value that is set is returned without checking that it
    // exists, so a wrong one shows up as read errors instead of falling through to the build tree.
    if (environment != nullptr && *environment != '\0') {
        return environment;
    }
    return buildTree;
}

std::string Assets::Resolve(const std::string& relativePath) {
    if (!relativePath.empty() && relativePath.front() == '/') {
        return relativePath;
    }
    return Root() + "/" + relativePath;
}

std::string Assets::PathProblem(const std::string& path) {
    const std::string quoted = "\"" + path + "\"";
    if (!path.empty() && path.front() == '/') {
        return "asset path " + quoted + " is absolute; paths in data are relative to the data's root";
    }
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        return "asset path " + quoted + " names a drive; paths in data are relative to the data's root";
    }
    if (path.find('\\') != std::string::npos) {
        return "asset path " + quoted + " has a backslash; paths in data use '/'";
    }
    // Looks for the two dots anywhere, so a name such as "a..b.json" is refused as well.
    if (path.find("..") != std::string::npos) {
        // PathProblemFrom recognises this case by the start of the message; change the wording in
        // both places.
        return "asset paths may not leave the assets folder: " + quoted;
    }
    if (path.find('\0') != std::string::npos) {
        return "asset path " + quoted + " has a NUL character";
    }
    return "";
}

std::string Assets::PathProblemFrom(const std::string& folder, const std::string& path) {
    std::string problem = PathProblem(path);
    if (problem.empty() || !problem.starts_with("asset paths may not leave")) {
        return problem;
    }
    // Only the climbing is left to judge: where it ends, lexically, must be below the root.
    namespace fs = std::filesystem;
    const fs::path root(Root());
    const fs::path from = fs::path(folder).is_absolute() ? fs::path(folder) : root / folder;
    // With the root "/d" and the folder "/d/materials", "../textures/a.png" gives "textures/a.png"
    // and is accepted, while "../../x.png" gives "../x.png" and is refused.
    const std::string within = (from / path).lexically_normal().lexically_relative(root).generic_string();
    // Compared with the slash, so that a file whose name merely begins with two dots is not taken
    // for a climb.
    if (within.empty() || within == ".." || within.starts_with("../")) {
        return "asset paths may not leave the assets folder: \"" + path + "\"";
    }
    return "";
}

size_t Assets::SizeLimit(const std::string& path) {
    constexpr size_t kMiB = size_t{1} << 20;
    std::string ending = std::filesystem::path(path).extension().string();
    // Lowered so that ".JSON" gets the same limit as ".json". The parameter is unsigned char
    // because tolower is undefined for negative values.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".json" || ending == ".txt") {
        return 16 * kMiB;
    }
    return 64 * kMiB;
}

std::optional<std::string> Assets::ReadText(const std::string& path, std::string& error) {
    State& state = Storage();
    std::lock_guard lock(state.mutex);
    const bool absolute = !path.empty() && path.front() == '/';
    const std::string prefix = state.root + "/";
    // The '/' at the end of the prefix matters: with the root "/d/assets", "/d/assets2/a.json" is
    // outside.
    const bool insideRoot = !absolute || path.compare(0, prefix.size(), prefix) == 0;
    // Below the root a path is data, whoever wrote it; outside it, an absolute path is the engine's own.
    const std::string relative = !absolute ? path : insideRoot ? path.substr(prefix.size()) : std::string();
    if (insideRoot) {
        if (std::string problem = PathProblem(relative); !problem.empty()) {
            error = std::move(problem);
            return std::nullopt;
        }
    }
    const size_t limit = SizeLimit(path);
    if (RootIsArchive() && insideRoot) {
        const AssetArchive* archive = state.Archive();
        if (archive == nullptr) {
            error = state.archiveError;
            return std::nullopt;
        }
        // The lock is still held here, so two threads do not use the one zip handle at the same
        // time.
        return archive->Read(relative, error, limit);
    }
    const std::string file = insideRoot ? prefix + relative : path;
    if (insideRoot) {
        // A link below the root may not lead out of it.
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(file, ec);
        const fs::path realRoot = fs::weakly_canonical(state.root, ec);
        // Compares whole path components: the file is below the root when the root's components
        // run out first. Both sides are resolved, so a root that is itself reached through a link
        // still matches.
        const auto [rootEnd, realEnd] =
            std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
        if (!ec && rootEnd != realRoot.end()) {
            error = "asset path \"" + relative + "\" leads outside the data's root through a link (to " +
                    real.string() + ")";
            return std::nullopt;
        }
    }
    std::optional<std::vector<uint8_t>> bytes = Files::ReadAll(file, error, limit);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> Assets::ReadFile(const std::string& path, std::string& error) {
    // The path goes on unchanged, so neither the root nor the rules for data paths apply, just the
    // size limit.
    std::optional<std::vector<uint8_t>> bytes = Files::ReadAll(path, error, SizeLimit(path));
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool Assets::Exists(const std::string& path) {
    State& state = Storage();
    std::lock_guard lock(state.mutex);
    std::string entry;
    if (InArchive(state, path, entry)) {
        const AssetArchive* archive = state.Archive();
        // An archive that cannot be opened reads as "not there"; the reason appears when ReadText
        // is called.
        return archive != nullptr && archive->Contains(entry);
    }
    std::error_code ec;
    const bool absolute = !path.empty() && path.front() == '/';
    return std::filesystem::is_regular_file(absolute ? path : state.root + "/" + path, ec);
}

std::vector<std::string> Assets::List(const std::string& folder, const std::string& suffix) {
    State& state = Storage();
    std::lock_guard lock(state.mutex);
    std::vector<std::string> files;
    // Ending the prefix in '/' keeps "scenes" from also matching "scenes2/a.json". An empty folder
    // stays empty and matches the whole archive.
    const std::string prefix = folder.empty() || EndsWith(folder, "/") ? folder : folder + "/";
    std::string entry;
    if (InArchive(state, folder, entry)) {
        if (const AssetArchive* archive = state.Archive()) {
            for (const std::string& name : archive->Names()) {
                if (name.compare(0, prefix.size(), prefix) == 0 && EndsWith(name, suffix)) {
                    files.push_back(name);
                }
            }
        }
    } else {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path top = fs::path(state.root) / folder;
        // With the error code nothing is thrown: a missing folder gives an empty list, and an
        // error on the way ends the walk with what was found so far.
        for (auto it = fs::recursive_directory_iterator(top, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file(ec) && EndsWith(name, suffix)) {
                // Lexically: a link is listed by its own name, not where it leads.
                files.push_back(it->path().lexically_relative(state.root).generic_string());
            }
        }
    }
    // Directory order is unspecified and an archive has its own, so sorting makes both kinds of
    // root list alike.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace rs
