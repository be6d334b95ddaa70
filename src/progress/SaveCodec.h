#pragma once

#include "progress/SaveData.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The save file's MS-NRBF encoding: the object graph a .NET BinaryFormatter writes for one serializable
// class "SaveData" with the members of SaveData in their order, the grid as a single Int32 array record.
//
// Decoding is strict: it accepts only that shape (header version 1.0; one library record with any
// name; one ClassWithMembersAndTypes record "SaveData" with exactly these five members and types; the
// member reference to one ArraySinglePrimitive Int32 record of nine entries; message end; no trailing
// bytes). It never loads or names a type from the file, does not recurse, and bounds every length before
// it is used, so any input costs at most a few hundred bytes of work and no allocation beyond the error.
class SaveCodec {
public:
    // The module name of the library record that Encode writes (what .NET writes for the game's class).
    static constexpr std::string_view kLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Longest string (library, class or member name) Decode accepts, in bytes.
    static constexpr std::size_t kMaxStringBytes = 1024;
    // Size of the longest file Decode can accept (a library name of kMaxStringBytes); larger input need
    // not even be read.
    static constexpr std::size_t kMaxFileBytes = 1209;

    struct DecodeResult {
        SaveData data;          // the decoded record when ok(), else the defaults
        std::string error;      // empty on success, else what was wrong and at which byte
        std::size_t offset = 0; // byte offset of the fault (meaningless on success)

        bool ok() const { return error.empty(); }
    };

    static std::vector<std::uint8_t> Encode(const SaveData& data,
                                            std::string_view libraryName = kLibraryName);
    static DecodeResult Decode(std::span<const std::uint8_t> bytes);
};

} // namespace rs
