#include "platform/ui/Utf8.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

TEST(Utf8, DecodesAndEncodesRoundTrip) {
    const std::string text = "A\xC3\xA9\xD0\xBD\xE2\x80\xA6\xE2\x84\x96\xF0\x9F\x98\x80"; // Aé н … № 😀
    const std::u32string expected = {U'A', 0xE9, 0x43D, 0x2026, 0x2116, 0x1F600};
    EXPECT_EQ(Utf8::Decode(text), expected);
    EXPECT_EQ(Utf8::Encode(expected), text);
}

TEST(Utf8, MalformedInputBecomesReplacementMarks) {
    struct Case {
        std::string input;
        std::u32string expected;
    };
    const char32_t r = Utf8::kReplacement;
    const Case cases[] = {
        {"\x80"
         "a",
         {r, U'a'}},   // stray continuation byte
        {"\xC3", {r}}, // truncated at the end
        {"\xE2\x80"
         "a",
         {r, U'a'}},               // truncated before an ASCII byte, which survives
        {"\xC0\xAF", {r}},         // overlong '/'
        {"\xED\xA0\x80", {r}},     // surrogate
        {"\xF4\x90\x80\x80", {r}}, // above U+10FFFF
        {"\xFF"
         "b",
         {r, U'b'}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8::Decode(c.input), c.expected) << "input of " << c.input.size() << " bytes";
    }
}

} // namespace
} // namespace rs
