#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rs {

// UTF-8 text to code points and back. Malformed input (stray continuation bytes, overlong forms,
// surrogates, truncated sequences, values above U+10FFFF) decodes to U+FFFD per bad sequence, so
// broken text shows a replacement mark instead of failing.
class Utf8 {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    static std::u32string Decode(std::string_view text);
    // Decodes one code point starting at `offset` and advances it past the sequence (at least one
    // byte). `offset` must be below text.size().
    static char32_t DecodeOne(std::string_view text, size_t& offset);
    static std::string Encode(char32_t codepoint);
    static std::string Encode(std::u32string_view codepoints);
};

} // namespace rs
