/*
 * Converts between UTF-8 bytes and code points without failing: bad input turns into kReplacement
 * in both directions. Decode walks the text by handing one running offset to DecodeOne, which
 * moves it forward on every path, and the string form of Encode joins the results of the single
 * code point form.
 */
#include "platform/ui/Utf8.h"

namespace rs {

char32_t Utf8::DecodeOne(std::string_view text, size_t& offset) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    // For E2 82 AC the lead gives length 3 and value 2; the two continuation bytes add six bits
    // each, making 0x82 and then 0x20AC.
    size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        ++offset;
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        if (offset + i >= text.size() || (byte(offset + i) & 0xC0) != 0x80) {
            // Resume at the byte that broke the sequence so that it is decoded on its own.
            offset += i;
            return kReplacement;
        }
        value = (value << 6) | (byte(offset + i) & 0x3Fu);
    }
    offset += length;
    // Checked only after offset has passed the whole sequence, so the overlong form C0 80 yields
    // one replacement, not two.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacement;
    }
    return value;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string result;
    // Each code point takes at least one byte, so the byte count is enough room.
    result.reserve(text.size());
    size_t offset = 0;
    while (offset < text.size()) {
        result.push_back(DecodeOne(text, offset));
    }
    return result;
}

std::string Utf8::Encode(char32_t c) {
    std::string out;
    // Replaced before the length is chosen, so a surrogate is written as the three bytes of
    // U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view codepoints) {
    std::string out;
    for (char32_t c : codepoints) {
        out += Encode(c);
    }
    return out;
}

} // namespace rs
