/*
 * Writes and reads a save record as one fixed sequence of binary records: header, library, class
 * description with its values, grid array, end mark. Encode pushes the fields through Writer;
 * Decode runs DecodeInto over Reader, which checks each field in the same order and stops at the
 * first mismatch. Both sides share the constants below, so a change to the layout must be made in
 * Encode and DecodeInto together. Numbers are little-endian whatever the host's byte order,
 * because they are built by shifts.
 */
#include "progress/SaveCodec.h"

#include <array>

namespace rs {
namespace {

// MS-NRBF record types, member types and primitive types used by the save record.
enum : std::uint8_t {
    kRecordHeader = 0,
    kRecordClassWithMembersAndTypes = 5,
    kRecordMemberReference = 9,
    kRecordMessageEnd = 11,
    kRecordBinaryLibrary = 12,
    kRecordArraySinglePrimitive = 15,
};
enum : std::uint8_t { kBinaryTypePrimitive = 0, kBinaryTypePrimitiveArray = 7 };
constexpr std::uint8_t kPrimitiveInt32 = 8;

constexpr std::string_view kClassName = "SaveData";
constexpr std::size_t kMemberCount = 5;
// Index i here and in kMemberTypes describes the same member. The values carry no names of their
// own, so this order must also match the order in which Encode writes them and DecodeInto reads
// them.
constexpr std::array<std::string_view, kMemberCount> kMemberNames = {
    "cash", "actualLevelNumber", "lastLevelIndex", "membersBought", "gridObjs"};
constexpr std::array<std::uint8_t, kMemberCount> kMemberTypes = {kBinaryTypePrimitive, kBinaryTypePrimitive,
                                                                 kBinaryTypePrimitive, kBinaryTypePrimitive,
                                                                 kBinaryTypePrimitiveArray};
// Ids as a .NET writer numbers them: the root object, then its library, then the array it references.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kGridArrayId = 3;

// Appends to a growing buffer that Take moves out, so Take is the last call on a Writer.
class Writer {
public:
    void Byte(std::uint8_t value) { out_.push_back(value); }
    // Lowest byte first: 50 becomes 32 00 00 00 in hex. The unsigned copy keeps the shifts well
    // defined for negative values, so -1 becomes four FF bytes.
    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            out_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
    // LengthPrefixedString: the UTF-8 byte count in 7-bit groups, low group first, then the bytes.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // The high bit marks that another group follows. A length of 300 gives AC, its low seven
        // bits plus the mark, then 02.
        while (length >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(length));
        out_.insert(out_.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

// A cursor over bytes it does not own, so the input must outlive it. Reads return false on failure
// and leave the reason in error_; pos_ moves only after Need has confirmed the bytes are there, so
// it never passes the end.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Failed() const { return !error_.empty(); }
    std::size_t Position() const { return pos_; }
    std::string TakeError() { return std::move(error_); }
    std::size_t ErrorOffset() const { return errorOffset_; }

    // Keeps only the first failure, which is the one nearest the cause. It returns false so that
    // callers can report and leave in a single statement.
    bool Fail(std::size_t at, std::string message) {
        if (!Failed()) {
            errorOffset_ = at;
            error_ = "at byte " + std::to_string(at) + ": " + std::move(message);
        }
        return false;
    }

    bool Byte(std::uint8_t& value, std::string_view what) {
        if (!Need(1, what))
            return false;
        value = bytes_[pos_++];
        return true;
    }

    bool Int32(std::int32_t& value, std::string_view what) {
        if (!Need(4, what))
            return false;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<std::uint32_t>(bytes_[pos_ + static_cast<std::size_t>(i)]) << (8 * i);
        pos_ += 4;
        value = static_cast<std::int32_t>(bits);
        return true;
    }

    bool ExpectByte(std::uint8_t expected, std::string_view what) {
        // Remembered before the read, because the error must point at the start of the field and
        // pos_ has moved on by then.
        const std::size_t at = pos_;
        std::uint8_t value = 0;
        if (!Byte(value, what))
            return false;
        if (value != expected)
            return Fail(at, "expected " + std::string(what) + " (" + std::to_string(expected) + "), found " +
                                std::to_string(value));
        return true;
    }

    bool ExpectInt32(std::int32_t expected, std::string_view what) {
        const std::size_t at = pos_;
        std::int32_t value = 0;
        if (!Int32(value, what))
            return false;
        if (value != expected)
            return Fail(at, std::string(what) + " is " + std::to_string(value) + ", expected " +
                                std::to_string(expected));
        return true;
    }

    // A LengthPrefixedString of at most SaveCodec::kMaxStringBytes; the view points into the input.
    bool String(std::string_view& text, std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        // Ends after five bytes at the latest: the fifth is refused above 07, which also rules out
        // its continuation bit, so the shift never exceeds 28. AC 02 gives 44 + (2 << 7) = 300.
        for (int group = 0;; ++group) {
            std::uint8_t part = 0;
            if (!Byte(part, what))
                return false;
            // The fifth group holds the top bits of a 31-bit length; anything above is malformed.
            if (group == 4 && part > 0x07)
                return Fail(at, "malformed length of " + std::string(what));
            length |= static_cast<std::uint32_t>(part & 0x7F) << (7 * group);
            if ((part & 0x80) == 0)
                break;
        }
        // The limit is applied before the bytes are looked at, so an oversized length is reported
        // as such even when the file is also too short.
        if (length > SaveCodec::kMaxStringBytes)
            return Fail(at, std::string(what) + " is " + std::to_string(length) + " bytes long, at most " +
                                std::to_string(SaveCodec::kMaxStringBytes) + " allowed");
        if (!Need(length, what))
            return false;
        text = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }

    bool ExpectString(std::string_view expected, std::string_view what) {
        const std::size_t at = pos_;
        std::string_view text;
        if (!String(text, what))
            return false;
        if (text != expected)
            return Fail(at, std::string(what) + " is \"" + std::string(text) + "\", expected \"" +
                                std::string(expected) + "\"");
        return true;
    }

    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    bool Need(std::size_t count, std::string_view what) {
        // Subtracting from the size, rather than adding count to pos_, cannot wrap around, because
        // pos_ is at most the size.
        if (bytes_.size() - pos_ < count)
            return Fail(pos_, "file ends inside " + std::string(what));
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorOffset_ = 0;
};

// Fills data as it goes, so after a false return data may be partly overwritten and must not be
// used. The conditions rely on || stopping at the first failed read, which keeps the reads in file
// order.
bool DecodeInto(Reader& in, SaveData& data) {
    // Serialization header: root id, header id (unused by readers), version 1.0.
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    if (!in.ExpectByte(kRecordHeader, "the serialization header record") ||
        !in.Int32(rootId, "the serialization header") || !in.Int32(headerId, "the serialization header") ||
        !in.ExpectInt32(1, "the major version") || !in.ExpectInt32(0, "the minor version"))
        return false;

    // The library id is kept to be matched against the class record below; the name is read only
    // to step over it, so its content does not matter.
    std::int32_t libraryId = 0;
    std::string_view libraryName;
    if (!in.ExpectByte(kRecordBinaryLibrary, "a library record") ||
        !in.Int32(libraryId, "the library record") || !in.String(libraryName, "the library name"))
        return false;

    const std::size_t classAt = in.Position();
    std::int32_t objectId = 0;
    if (!in.ExpectByte(kRecordClassWithMembersAndTypes, "a class record with member types") ||
        !in.Int32(objectId, "the class record"))
        return false;
    // The id follows the one-byte record type, hence classAt + 1 as the error position.
    if (objectId != rootId)
        return in.Fail(classAt + 1, "class record id " + std::to_string(objectId) + " is not the root id " +
                                        std::to_string(rootId));
    if (!in.ExpectString(kClassName, "the class name"))
        return false;
    if (!in.ExpectInt32(static_cast<std::int32_t>(kMemberCount), "the member count"))
        return false;
    for (std::string_view name : kMemberNames)
        if (!in.ExpectString(name, "a member name"))
            return false;
    for (std::uint8_t type : kMemberTypes)
        if (!in.ExpectByte(type, type == kBinaryTypePrimitive ? "member type Primitive"
                                                              : "member type PrimitiveArray"))
            return false;
    // One primitive type byte for each member: for the four numbers it is their own type, for the
    // grid the type of its elements.
    for (std::size_t i = 0; i < kMemberCount; ++i)
        if (!in.ExpectByte(kPrimitiveInt32, "primitive type Int32"))
            return false;
    const std::size_t libraryRefAt = in.Position();
    std::int32_t classLibraryId = 0;
    if (!in.Int32(classLibraryId, "the class record"))
        return false;
    if (classLibraryId != libraryId)
        return in.Fail(libraryRefAt, "class record names library " + std::to_string(classLibraryId) +
                                         ", the file defines library " + std::to_string(libraryId));

    // From here on the values stand without names or tags, so only the order of these reads
    // decides which member receives which number.
    if (!in.Int32(data.cash, "member cash") ||
        !in.Int32(data.actualLevelNumber, "member actualLevelNumber") ||
        !in.Int32(data.lastLevelIndex, "member lastLevelIndex") ||
        !in.Int32(data.membersBought, "member membersBought"))
        return false;

    // The grid is not stored inline: the class record holds just an id, and the array record that
    // follows must carry the same one.
    const std::size_t referenceAt = in.Position();
    std::int32_t arrayRef = 0;
    if (!in.ExpectByte(kRecordMemberReference, "a member reference for gridObjs") ||
        !in.Int32(arrayRef, "the member reference"))
        return false;
    // Without this check an array record reusing the root's id would pass the comparison below,
    // leaving two objects with one id.
    if (arrayRef == objectId)
        return in.Fail(referenceAt + 1, "gridObjs refers to the record itself");

    const std::size_t arrayAt = in.Position();
    std::int32_t arrayId = 0;
    if (!in.ExpectByte(kRecordArraySinglePrimitive, "a single-dimension primitive array record") ||
        !in.Int32(arrayId, "the array record"))
        return false;
    if (arrayId != arrayRef)
        return in.Fail(arrayAt + 1, "array record id " + std::to_string(arrayId) + " is not the id " +
                                        std::to_string(arrayRef) + " that gridObjs refers to");
    // The length must equal kGridCells exactly, since the loop below fills every cell of the grid
    // and takes no count from the file.
    if (!in.ExpectInt32(static_cast<std::int32_t>(SaveData::kGridCells), "the gridObjs length") ||
        !in.ExpectByte(kPrimitiveInt32, "array element type Int32"))
        return false;
    for (std::int32_t& cell : data.gridObjs)
        if (!in.Int32(cell, "the gridObjs array"))
            return false;

    if (!in.ExpectByte(kRecordMessageEnd, "the message end record"))
        return false;
    // Extra bytes make the whole file invalid, even when everything before them decoded correctly.
    if (!in.AtEnd())
        return in.Fail(in.Position(), "unexpected bytes after the message end record");
    return true;
}

} // namespace

// The result has a fixed size apart from the library name: 183 bytes plus the name and its length
// prefix. With a name of 1024 bytes and a two-byte prefix that makes the 1209 of kMaxFileBytes,
// which must follow a change to the members. Decode accepts the result only if libraryName is at
// most kMaxStringBytes long.
std::vector<std::uint8_t> SaveCodec::Encode(const SaveData& data, std::string_view libraryName) {
    Writer out;
    out.Byte(kRecordHeader);
    out.Int32(kRootId);
    // The header id, which DecodeInto reads without checking; the next two numbers are the major
    // and minor version it does insist on.
    out.Int32(-1);
    out.Int32(1);
    out.Int32(0);

    out.Byte(kRecordBinaryLibrary);
    out.Int32(kLibraryId);
    out.String(libraryName);

    out.Byte(kRecordClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(kClassName);
    out.Int32(static_cast<std::int32_t>(kMemberCount));
    for (std::string_view name : kMemberNames)
        out.String(name);
    for (std::uint8_t type : kMemberTypes)
        out.Byte(type);
    for (std::size_t i = 0; i < kMemberCount; ++i)
        out.Byte(kPrimitiveInt32);
    // Must repeat the id written in the library record above, since DecodeInto compares the two.
    out.Int32(kLibraryId);

    out.Int32(data.cash);
    out.Int32(data.actualLevelNumber);
    out.Int32(data.lastLevelIndex);
    out.Int32(data.membersBought);
    // Stands in the grid's place among the member values; the cells come after the class record,
    // under the same kGridArrayId.
    out.Byte(kRecordMemberReference);
    out.Int32(kGridArrayId);

    out.Byte(kRecordArraySinglePrimitive);
    out.Int32(kGridArrayId);
    out.Int32(static_cast<std::int32_t>(SaveData::kGridCells));
    out.Byte(kPrimitiveInt32);
    for (std::int32_t cell : data.gridObjs)
        out.Int32(cell);

    out.Byte(kRecordMessageEnd);
    return out.Take();
}

// Empty input fails on the first read, with offset 0 and a message that the file ends inside the
// serialization header record.
SaveCodec::DecodeResult SaveCodec::Decode(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    SaveData data;
    if (DecodeInto(in, data))
        return {data, {}, 0};
    const std::size_t offset = in.ErrorOffset();
    // Returns a new SaveData instead of the partly filled one, so a file that breaks off after the
    // cash value does not leak that value to the caller.
    return {SaveData{}, in.TakeError(), offset};
}

} // namespace rs
