// rs_datapack OUTPUT.zip FOLDER[=PREFIX]...: packs the game's data into one zip archive (libzip),
// every file of each FOLDER under PREFIX/ (default: the archive's root), in name order, compressed,
// with a fixed time stamp, so the same files always give the same archive. A name given twice is an
// error. The archive is written beside OUTPUT and renamed over it at the end.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <zip.h>

namespace fs = std::filesystem;

// Gathers and checks all names before opening the archive, so a wrong folder or a name clash ends
// the run with nothing written. Returns 2 for wrong usage, 1 for a failure, 0 once the archive is
// in place.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: rs_datapack OUTPUT.zip FOLDER[=PREFIX]...\n");
        return 2;
    }
    const std::string output = argv[1];
    // Keyed by archive name: the map's sorting fixes the order however the file system lists the
    // files, and its unique keys expose a name given twice.
    std::map<std::string, fs::path> entries;
    for (int i = 2; i < argc; ++i) {
        std::string folder = argv[i];
        std::string prefix;
        // Splits at the first '=': "data=base" gives folder "data" and prefix "base/", while
        // "data=" gives an empty prefix, the root. A folder path that itself holds '=' cannot be
        // given.
        if (const size_t eq = folder.find('='); eq != std::string::npos) {
            prefix = folder.substr(eq + 1);
            folder = folder.substr(0, eq);
            if (!prefix.empty() && prefix.back() != '/') {
                prefix += '/';
            }
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "rs_datapack: '%s' is not a folder\n", folder.c_str());
            return 1;
        }
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file()) {
                continue;
            }
            const std::string name = prefix + fs::relative(it->path(), folder).generic_string();
            if (!entries.emplace(name, it->path()).second) {
                std::fprintf(stderr, "rs_datapack: '%s' comes from two folders\n", name.c_str());
                return 1;
            }
        }
        if (ec) {
            std::fprintf(stderr, "rs_datapack: cannot list '%s': %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
    }
    const std::string partial = output + ".partial";
    std::error_code ec;
    // ZIP_EXCL refuses an existing file, so a partial archive left by a stopped run has to go
    // first.
    fs::remove(partial, ec);
    int code = 0;
    zip_t* zip = zip_open(partial.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (zip == nullptr) {
        std::fprintf(stderr, "rs_datapack: cannot create '%s'\n", partial.c_str());
        return 1;
    }
    for (const auto& [name, path] : entries) {
        // Only registers the file: libzip reads its contents in zip_close, so it must still be
        // there then.
        zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
        const zip_int64_t index =
            source != nullptr ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            std::fprintf(stderr, "rs_datapack: cannot add '%s': %s\n", path.c_str(), zip_strerror(zip));
            // The archive takes over a source only when adding succeeds; otherwise it is still
            // ours to free.
            zip_source_free(source);
            zip_discard(zip);
            return 1;
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 315532800, 0); // 1980-01-01
    }
    // Compressing and writing happen here. A failed close leaves the handle open, so it still has
    // to be discarded.
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "rs_datapack: cannot write '%s': %s\n", partial.c_str(), zip_strerror(zip));
        zip_discard(zip);
        return 1;
    }
    // Until this step an older archive at OUTPUT is untouched.
    fs::rename(partial, output, ec);
    if (ec) {
        std::fprintf(stderr, "rs_datapack: cannot rename to '%s': %s\n", output.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("%s: %zu files\n", output.c_str(), entries.size());
    return 0;
}
