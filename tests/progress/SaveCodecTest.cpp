/*
 * Pins the save format from both sides: encoding must match stored BinaryFormatter files byte for
 * byte, and decoding must return the same records. The refusal tests start from a valid encoding,
 * cut, overwrite or splice it at known offsets, and check the reported offset and message. The
 * offsets hold only for the default library name, so a change to the layout, a member name or that
 * name means working them out again. A replay of the corpus folder closes the set.
 */
#include "progress/SaveCodec.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace rs {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot be opened
// gives an empty vector, which then fails the comparison with the encoded record.
Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::filesystem::path kTestDir = RS_TEST_DIR;

// Written by BinaryFormatter (tools/nrbf-check): the default record, and this one.
SaveData CustomRecord() {
    // These values must stay equal to those in dotnet_custom.qwe, since both the encode and the
    // decode test compare against that file.
    SaveData data;
    data.cash = 123456;
    data.actualLevelNumber = 7;
    data.lastLevelIndex = 3;
    data.membersBought = 42;
    data.gridObjs = {2, -1, 0, 3, 5, -1, 1, 0, 4};
    return data;
}

// Byte offsets in a file whose library name is SaveCodec::kLibraryName (70 bytes).
constexpr std::size_t kLibraryNameLength = 22;
// The one-byte length prefix at 22 and the 70 name bytes end here: 22 + 1 + 70 = 93.
constexpr std::size_t kClassRecord = 93;
// Past the record type (1), the object id (4), the name's length prefix (1) and the 8 letters of
// the class name: 93 + 14 = 107.
constexpr std::size_t kMemberCount = 107;
// After the four-byte count come five member names of 56 letters in all, each with a one-byte
// prefix: 107 + 4 + 61 = 172. One type byte per member follows.
constexpr std::size_t kMemberTypes = 172;
constexpr std::size_t kPrimitiveTypes = 177;
constexpr std::size_t kClassLibraryId = 182;
// The library id takes 4 bytes and the four integer members 16, so the reference to the grid array
// starts at 182 + 20 = 202.
constexpr std::size_t kMemberReference = 202;
constexpr std::size_t kArrayRecord = 207;
constexpr std::size_t kArrayLength = 212;
// From the length field: 4 bytes of length, 1 of element type and 9 cells of 4 bytes, so 212 + 41
// = 253. This is the last byte of a 254-byte file.
constexpr std::size_t kMessageEnd = 253;

// Lowest byte first, as the format stores integers: 6 becomes 06 00 00 00 and -1 becomes four FF
// bytes. The unsigned copy keeps the shifts free of sign extension.
Bytes Int32Bytes(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// Takes the bytes by value, so the caller's valid file stays intact for the next case. The size
// does not change, and the replacement has to fit between the offset and the end.
Bytes Patched(Bytes bytes, std::size_t offset, const Bytes& replacement) {
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

Bytes Spliced(Bytes bytes, std::size_t offset, std::size_t removed, const Bytes& inserted) {
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(removed));
    // The position is worked out again because erasing invalidates the earlier iterator. An offset
    // equal to the size is allowed and appends.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), inserted.begin(), inserted.end());
    return bytes;
}

TEST(SaveCodec, EncodesByteForByteWhatBinaryFormatterWrites) {
    EXPECT_EQ(SaveCodec::Encode(SaveData{}), ReadFile(kTestDir / "fixtures/dotnet_default.qwe"));
    EXPECT_EQ(SaveCodec::Encode(CustomRecord()), ReadFile(kTestDir / "fixtures/dotnet_custom.qwe"));
}

TEST(SaveCodec, DecodesWhatBinaryFormatterWrites) {
    const auto defaults = SaveCodec::Decode(ReadFile(kTestDir / "fixtures/dotnet_default.qwe"));
    ASSERT_TRUE(defaults.ok()) << defaults.error;
    EXPECT_EQ(defaults.data, SaveData{});
    // Checks one cell against a literal, since the comparison above would still pass if the
    // default grid and the fixture changed together.
    EXPECT_EQ(defaults.data.gridObjs[4], 1);

    const auto custom = SaveCodec::Decode(ReadFile(kTestDir / "fixtures/dotnet_custom.qwe"));
    ASSERT_TRUE(custom.ok()) << custom.error;
    EXPECT_EQ(custom.data, CustomRecord());
}

TEST(SaveCodec, RoundTripsExtremeValuesAndAnyLibraryName) {
    SaveData data;
    data.cash = INT_MIN;
    data.actualLevelNumber = INT_MAX;
    data.lastLevelIndex = -1;
    data.membersBought = 0;
    data.gridObjs = {-1, 0, INT_MAX, INT_MIN, 7, -1, 0, 1, 2};
    // Names of 0, 127, 128 (two-byte length prefix) and the longest accepted length.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{127}, std::size_t{128}, SaveCodec::kMaxStringBytes}) {
        // The length prefix carries seven bits per byte, so 127 is the last length that fits in
        // one byte and 128 the first to need two.
        const std::string name(length, 'n');
        const auto result = SaveCodec::Decode(SaveCodec::Encode(data, name));
        ASSERT_TRUE(result.ok()) << "library name of " << length << " bytes: " << result.error;
        EXPECT_EQ(result.data, data);
    }
    // The size limit is exactly the file with the longest name. With 1024 bytes, the name grows by
    // 954 over the usual 70 and its prefix by one, so 254 + 955 = 1209.
    EXPECT_EQ(SaveCodec::Encode(data, std::string(SaveCodec::kMaxStringBytes, 'n')).size(),
              SaveCodec::kMaxFileBytes);
}

TEST(SaveCodec, RejectsEveryTruncation) {
    // A custom record is used so that values left over from a half-finished decode would differ
    // from the defaults checked below.
    const Bytes valid = SaveCodec::Encode(CustomRecord());
    // Runs from empty input up to all but the last byte; even that longest prefix must fail,
    // because it lacks the message end.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        const auto result = SaveCodec::Decode(std::span(valid).first(length));
        ASSERT_FALSE(result.ok()) << "accepted the first " << length << " bytes";
        // The reported position may equal the length, meaning the input ran out, but may not lie
        // beyond it.
        EXPECT_LE(result.offset, length);
        EXPECT_EQ(result.data, SaveData{});
    }
}

TEST(SaveCodec, RejectsEveryOtherShapeSayingWhatAndWhere) {
    const Bytes valid = SaveCodec::Encode(SaveData{});
    struct Case {
        const char* what;
        Bytes bytes;
        // Where the decoder must report the problem, which can differ from the byte changed: a
        // wrong name is reported at its length prefix, one byte before the altered first letter.
        std::size_t offset;
        const char* message;
    };
    // Length prefixes are spliced because they change size: 0x81 0x08 means 1 + 8 × 128 = 1025,
    // one over the limit. The eight- and ten-cell cases also remove or add four bytes of cell
    // data, so the array agrees with its stated length and only the count itself can be refused.
    const Case cases[] = {
        {"not a header", Patched(valid, 0, {0x0C}), 0, "serialization header"},
        {"version 2.0", Patched(valid, 9, Int32Bytes(2)), 9, "major version"},
        {"version 1.1", Patched(valid, 13, Int32Bytes(1)), 13, "minor version"},
        {"no library record", Patched(valid, 17, {0x05}), 17, "library record"},
        {"library name too long", Spliced(valid, kLibraryNameLength, 1, {0x81, 0x08}), kLibraryNameLength,
         "at most 1024"},
        {"library name 2 GiB long", Spliced(valid, kLibraryNameLength, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
         kLibraryNameLength, "at most 1024"},
        {"length with a sixth group", Spliced(valid, kLibraryNameLength, 1, {0x80, 0x80, 0x80, 0x80, 0x10}),
         kLibraryNameLength, "malformed length"},
        {"ClassWithMembers", Patched(valid, kClassRecord, {0x03}), kClassRecord, "class record"},
        {"SystemClassWithMembersAndTypes", Patched(valid, kClassRecord, {0x04}), kClassRecord,
         "class record"},
        {"class id is not the root", Patched(valid, kClassRecord + 1, Int32Bytes(5)), kClassRecord + 1,
         "root id"},
        {"other class", Patched(valid, kClassRecord + 6, {'X'}), kClassRecord + 5, "\"XaveData\""},
        {"six members", Patched(valid, kMemberCount, Int32Bytes(6)), kMemberCount, "member count"},
        {"negative members", Patched(valid, kMemberCount, Int32Bytes(-1)), kMemberCount, "member count"},
        {"huge member count", Patched(valid, kMemberCount, Int32Bytes(INT_MAX)), kMemberCount,
         "member count"},
        {"renamed member", Patched(valid, kMemberCount + 5, {'C'}), kMemberCount + 4, "\"Cash\""},
        {"cash as a string", Patched(valid, kMemberTypes, {0x01}), kMemberTypes, "Primitive"},
        {"grid as an object array", Patched(valid, kMemberTypes + 4, {0x05}), kMemberTypes + 4,
         "PrimitiveArray"},
        {"cash as Int64", Patched(valid, kPrimitiveTypes, {0x09}), kPrimitiveTypes, "Int32"},
        {"grid of bytes", Patched(valid, kPrimitiveTypes + 4, {0x02}), kPrimitiveTypes + 4, "Int32"},
        {"unknown library", Patched(valid, kClassLibraryId, Int32Bytes(7)), kClassLibraryId, "library 7"},
        {"null grid", Spliced(valid, kMemberReference, valid.size() - kMemberReference, {0x0A, 0x0B}),
         kMemberReference, "member reference"},
        {"grid refers to the record", Patched(valid, kMemberReference + 1, Int32Bytes(1)),
         kMemberReference + 1, "itself"},
        {"inline string instead of array", Patched(valid, kArrayRecord, {0x06}), kArrayRecord,
         "array record"},
        {"array id mismatch", Patched(valid, kArrayRecord + 1, Int32Bytes(4)), kArrayRecord + 1, "refers to"},
        {"eight cells", Spliced(Patched(valid, kArrayLength, Int32Bytes(8)), kMessageEnd - 4, 4, {}),
         kArrayLength, "gridObjs length is 8"},
        {"ten cells", Spliced(Patched(valid, kArrayLength, Int32Bytes(10)), kMessageEnd, 0, Int32Bytes(0)),
         kArrayLength, "gridObjs length is 10"},
        {"negative cells", Patched(valid, kArrayLength, Int32Bytes(-9)), kArrayLength, "gridObjs length"},
        {"huge cells", Patched(valid, kArrayLength, Int32Bytes(INT_MAX)), kArrayLength, "gridObjs length"},
        {"array of Int64", Patched(valid, kArrayLength + 4, {0x09}), kArrayLength + 4, "Int32"},
        {"no message end", Patched(valid, kMessageEnd, {0x0A}), kMessageEnd, "message end"},
        {"trailing bytes", Spliced(valid, valid.size(), 0, {0x00}), valid.size(), "after the message end"},
    };
    for (const Case& c : cases) {
        const auto result = SaveCodec::Decode(c.bytes);
        // Stops at the first case that is accepted, as the offset and message checks after it only
        // make sense for a refusal.
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.offset, c.offset) << c.what << ": " << result.error;
        // The position must also appear in the message text, not just in the offset field.
        EXPECT_NE(result.error.find("at byte " + std::to_string(c.offset)), std::string::npos)
            << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.what << ": " << result.error;
    }
}

// The fuzzer's seed corpus: files named valid_* decode, bad_* are refused, any other (found by the fuzzer)
// only has to be handled without a crash.
TEST(SaveCodec, ReplaysTheFuzzCorpus) {
    int files = 0;
    // Listing order is unspecified, so no file may depend on another; a missing folder throws and
    // fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(kTestDir / "corpus")) {
        const std::string name = entry.path().filename().string();
        const auto result = SaveCodec::Decode(ReadFile(entry.path()));
        if (name.starts_with("valid_")) {
            EXPECT_TRUE(result.ok()) << name << ": " << result.error;
        } else if (name.starts_with("bad_")) {
            EXPECT_FALSE(result.ok()) << name;
        }
        ++files;
    }
    // Without this check an empty corpus folder would pass with nothing decoded.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace rs
