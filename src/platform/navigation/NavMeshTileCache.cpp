/*
 * Looks up navigation tiles by the full bytes of their build input, first in a list kept for the
 * run and then in a file named by a hash of that input. A tile read from a file is put into the
 * list, so the next lookup finds it in memory. One mutex guards the list and the file switch, and
 * it is not held while a file is read. Encode and Decode define the file layout and must change
 * together.
 */
#include "platform/navigation/NavMeshTileCache.h"

#include "platform/core/Assets.h"

#include <DetourNavMesh.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>

namespace rs {
namespace {

// The header names Detour's tile format, so that a file written for another one is never read.
const std::string kHeader = "ringsquad navigation tile " + std::to_string(DT_NAVMESH_VERSION) + "\n";

struct Entry {
    std::string input;
    std::vector<unsigned char> tile;
};

struct Tiles {
    std::mutex lock;
    std::list<Entry> entries; // most recently used first
    bool shipped = true;
};

// A function-local static is constructed once, on first use, even when several threads arrive
// together.
Tiles& State() {
    static Tiles tiles;
    return tiles;
}

// FNV-1a, used only to pick a file name. Two inputs with the same hash share a name, and Decode
// tells them apart by comparing the whole input. The unsigned cast keeps bytes above 127 from
// being sign-extended, which would change the name between platforms.
uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// Lowest byte first, whatever the machine's byte order: 300 is written as 44, 1 and six zeros.
void PutSize(std::string& out, uint64_t size) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((size >> (8 * i)) & 0xffu));
    }
}

// Requires at <= in.size(), or the subtraction wraps round. `at` moves only on success.
bool TakeSize(const std::string& in, size_t& at, uint64_t& size) {
    if (in.size() - at < 8) {
        return false;
    }
    size = 0;
    for (int i = 0; i < 8; ++i) {
        size |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    }
    at += 8;
    return true;
}

} // namespace

std::vector<unsigned char> NavMeshTileCache::Find(const std::string& input) {
    Tiles& tiles = State();
    {
        const std::lock_guard<std::mutex> guard(tiles.lock);
        const auto it = std::find_if(tiles.entries.begin(), tiles.entries.end(),
                                     [&](const Entry& e) { return e.input == input; });
        if (it != tiles.entries.end()) {
            // splice relinks the node without copying it, so `it` stays valid for the return
            // below.
            tiles.entries.splice(tiles.entries.begin(), tiles.entries, it);
            return it->tile;
        }
        if (!tiles.shipped) {
            return {};
        }
    }
    const std::string path = FileName(input);
    if (!Assets::Exists(path)) {
        return {};
    }
    std::string error;
    const std::optional<std::string> file = Assets::ReadText(path, error);
    std::vector<unsigned char> tile = file ? Decode(*file, input) : std::vector<unsigned char>{};
    if (!tile.empty()) {
        // Store takes the same non-recursive mutex, so the guard above must have ended by now. Two
        // threads may both load this file; Store then replaces the first copy.
        Store(input, tile.data(), tile.size());
    }
    return tile;
}

void NavMeshTileCache::Store(const std::string& input, const unsigned char* tile, size_t size) {
    if (tile == nullptr || size == 0) {
        return;
    }
    Tiles& tiles = State();
    const std::lock_guard<std::mutex> guard(tiles.lock);
    // Removing an equal input first keeps one entry per input, so a replaced tile does not push
    // out another one.
    tiles.entries.remove_if([&](const Entry& e) { return e.input == input; });
    tiles.entries.push_front(Entry{input, std::vector<unsigned char>(tile, tile + size)});
    while (tiles.entries.size() > kCapacity) {
        tiles.entries.pop_back();
    }
}

std::vector<std::pair<std::string, std::vector<unsigned char>>> NavMeshTileCache::Entries() {
    Tiles& tiles = State();
    const std::lock_guard<std::mutex> guard(tiles.lock);
    std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
    for (const Entry& e : tiles.entries) {
        out.emplace_back(e.input, e.tile);
    }
    return out;
}

void NavMeshTileCache::Clear() {
    Tiles& tiles = State();
    const std::lock_guard<std::mutex> guard(tiles.lock);
    tiles.entries.clear();
}

size_t NavMeshTileCache::Size() {
    Tiles& tiles = State();
    const std::lock_guard<std::mutex> guard(tiles.lock);
    return tiles.entries.size();
}

// Affects file reads only; a tile already in the run's list is still found.
void NavMeshTileCache::UseShippedTiles(bool use) {
    Tiles& tiles = State();
    const std::lock_guard<std::mutex> guard(tiles.lock);
    tiles.shipped = use;
}

std::string NavMeshTileCache::FileName(const std::string& input) {
    char name[32];
    // Sixteen zero-padded hex digits and the terminator take 17 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(input)));
    return std::string(kFolder) + "/" + name + ".navtile";
}

std::string NavMeshTileCache::Encode(const std::string& input, const std::vector<unsigned char>& tile) {
    std::string out = kHeader;
    PutSize(out, input.size());
    PutSize(out, tile.size());
    out += input;
    out.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    return out;
}

std::vector<unsigned char> NavMeshTileCache::Decode(const std::string& file, const std::string& input) {
    if (file.compare(0, kHeader.size(), kHeader) != 0) {
        return {};
    }
    size_t at = kHeader.size();
    uint64_t inputSize = 0;
    uint64_t tileSize = 0;
    // The sizes must account for the rest of the file exactly: an input of 100 bytes and a tile of
    // 400 need 500 bytes here. A truncated or extended file is refused, as is an empty tile, since
    // empty means a miss.
    if (!TakeSize(file, at, inputSize) || !TakeSize(file, at, tileSize) || inputSize != input.size() ||
        file.size() - at != inputSize + tileSize || tileSize == 0 ||
        file.compare(at, input.size(), input) != 0) {
        return {};
    }
    at += input.size();
    return std::vector<unsigned char>(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
}

} // namespace rs
