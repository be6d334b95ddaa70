/*
 * Splits text with bold and colour tags into runs of one style each. FindTags scans for tags and
 * keeps just those that have a partner; Parse then walks the kept tags in order, emitting the text
 * between them with the bold depth and colour stack of that moment. Anything that is not a paired,
 * well-formed tag stays in the output as ordinary text. Strip reuses Parse, so its text matches
 * the runs exactly.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace rs {

namespace {

enum class TagKind { BoldOpen, BoldClose, ColorOpen, ColorClose };

// Positions are byte offsets into the text being scanned, so tags are meaningful only together
// with that same text.
struct Tag {
    size_t begin = 0;
    size_t end = 0; // one past '>'
    TagKind kind = TagKind::BoldOpen;
    Vec4 color{1.0f};
    bool matched = false;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // Taking unsigned char matters: std::tolower is undefined for negative values, which UTF-8
    // bytes can be as plain char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// begin must be the offset of a '<'. An unknown name, a bad colour or a missing '>' gives nullopt,
// and the caller then treats the '<' as text.
std::optional<Tag> ReadTag(std::string_view text, size_t begin) {
    const size_t close = text.find('>', begin + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string body = Lower(text.substr(begin + 1, close - begin - 1));
    Tag tag;
    tag.begin = begin;
    tag.end = close + 1;
    if (body == "b") {
        tag.kind = TagKind::BoldOpen;
    } else if (body == "/b") {
        tag.kind = TagKind::BoldClose;
    } else if (body == "/color") {
        tag.kind = TagKind::ColorClose;
    } else if (body.rfind("color=", 0) == 0) {
        // The 7 skips '<' and "color=": in "<color=red>" the '>' is at 10, so 3 characters from
        // offset 7 give "red". The value comes from the original text, since ParseColor handles
        // letter case itself.
        const auto color = RichText::ParseColor(text.substr(begin + 7, close - begin - 7));
        if (!color) {
            return std::nullopt;
        }
        tag.kind = TagKind::ColorOpen;
        tag.color = *color;
    } else {
        return std::nullopt;
    }
    return tag;
}

// Every well-formed tag in the text, with pairs matched per kind (innermost open tag first).
std::vector<Tag> FindTags(std::string_view text) {
    std::vector<Tag> tags;
    // Each kind has its own stack of indices into tags, so pairs may cross: in
    // "<b><color=red>x</b>y</color>" x is bold and red, y only red.
    std::vector<size_t> openBold;
    std::vector<size_t> openColor;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        auto tag = ReadTag(text, i);
        if (!tag) {
            // Moves on by one character, not past the '>', so a real tag inside a false one is
            // still found: "<a <b>" fails at 0 and succeeds at 3.
            ++i;
            continue;
        }
        i = tag->end;
        tags.push_back(*tag);
        const size_t index = tags.size() - 1;
        switch (tag->kind) {
        case TagKind::BoldOpen:
            openBold.push_back(index);
            break;
        case TagKind::ColorOpen:
            openColor.push_back(index);
            break;
        case TagKind::BoldClose:
        case TagKind::ColorClose: {
            auto& open = tag->kind == TagKind::BoldClose ? openBold : openColor;
            // A closing tag with nothing open stays unmatched and is later shown as text.
            if (!open.empty()) {
                tags[open.back()].matched = true;
                tags[index].matched = true;
                open.pop_back();
            }
            break;
        }
        }
    }
    // Removal waits until the scan is over because the stacks hold indices that erasing would
    // shift. The order is kept, so in what remains each closing tag follows its opening one.
    std::erase_if(tags, [](const Tag& t) { return !t.matched; });
    return tags;
}

} // namespace

std::optional<Vec4> RichText::ParseColor(std::string_view value) {
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
        // Six digits fill three channels and leave alpha at 1; eight set alpha too. "#ff8000"
        // becomes 1, 128/255 (about 0.502), 0 with alpha 1.
        for (size_t c = 0; c < hex.size() / 2; ++c) {
            const int high = HexDigit(hex[c * 2]);
            const int low = HexDigit(hex[c * 2 + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return Vec4{channels[0], channels[1], channels[2], channels[3]};
    }
    static const std::array<std::pair<const char*, uint32_t>, 23> kNamed = {{
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"gray", 0x808080},    {"grey", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    }};
    const std::string name = Lower(value);
    for (const auto& [key, rgb] : kNamed) {
        if (name == key) {
            // The red byte is the highest: orange, 0xffa500, unpacks to 255, 165 and 0, which
            // gives about (1, 0.647, 0).
            return Vec4{static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                        static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f};
        }
    }
    return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text) {
    std::vector<RichTextRun> runs;
    int boldDepth = 0;
    std::vector<Vec4> colors;
    const auto emit = [&](std::string_view piece) {
        // Neighbouring tags, or a tag at either end of the text, leave nothing between them; no
        // run is made for that.
        if (piece.empty()) {
            return;
        }
        const bool bold = boldDepth > 0;
        const std::optional<Vec4> color = colors.empty() ? std::nullopt : std::optional<Vec4>(colors.back());
        // Text whose style did not really change joins the previous run, so "a<b></b>b" gives the
        // single run "ab".
        if (!runs.empty() && runs.back().bold == bold && runs.back().color == color) {
            runs.back().text += piece;
        } else {
            runs.push_back({std::string(piece), bold, color});
        }
    };
    size_t cursor = 0;
    for (const Tag& tag : FindTags(text)) {
        emit(text.substr(cursor, tag.begin - cursor));
        cursor = tag.end;
        switch (tag.kind) {
        case TagKind::BoldOpen:
            ++boldDepth;
            break;
        case TagKind::BoldClose:
            --boldDepth;
            break;
        case TagKind::ColorOpen:
            // The innermost colour wins, and closing it brings back the one around it.
            colors.push_back(tag.color);
            break;
        case TagKind::ColorClose:
            // The stack cannot be empty here, because FindTags returns a closing tag only after
            // its opening partner.
            colors.pop_back();
            break;
        }
    }
    // The text after the last tag, or the whole text when there are no tags.
    emit(text.substr(cursor));
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (const RichTextRun& run : Parse(text)) {
        out += run.text;
    }
    return out;
}

} // namespace rs
