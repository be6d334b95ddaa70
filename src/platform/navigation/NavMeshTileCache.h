#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rs {

// Navigation mesh tiles built before, by the exact input they were built from (every triangle, area,
// obstacle volume and setting, as bytes): a build from the same input takes the same tile, bit for
// bit, without Recast's build.
//
// Two places hold them: the tiles built earlier in the run (the last few; a level loaded again), and
// the tiles shipped with the game's data, one file per tile under "navmesh/" named by a hash of the
// input (`rs_navbake` writes them for every level of the build list). A shipped file is used only
// when the whole input it holds equals the build's; any change of a level's boxes, the settings or
// the way they are gathered makes it miss, and the mesh is built as before. Safe from any thread.
class NavMeshTileCache {
public:
    static constexpr size_t kCapacity = 16;
    static constexpr const char* kFolder = "navmesh";

    // A copy of the tile built from `input` (from the run's tiles, else from a shipped file), or an
    // empty vector.
    static std::vector<unsigned char> Find(const std::string& input);
    // Keeps a copy of `tile`, dropping the tile used longest ago when full.
    static void Store(const std::string& input, const unsigned char* tile, size_t size);
    // The run's tiles, most recently used first.
    static std::vector<std::pair<std::string, std::vector<unsigned char>>> Entries();
    static void Clear();
    static size_t Size();
    // Whether Find reads shipped files (on by default; the bake and its test build every tile).
    static void UseShippedTiles(bool use);

    // The shipped file of a tile: its path below the data root, and its contents (a header line, the
    // input's and the tile's sizes, then both). Decode gives the tile when `file` is one for `input`.
    static std::string FileName(const std::string& input);
    static std::string Encode(const std::string& input, const std::vector<unsigned char>& tile);
    static std::vector<unsigned char> Decode(const std::string& file, const std::string& input);
};

} // namespace rs
