/*
 * Lays out a string in three passes: characters become items with a face, glyph, colour and
 * advance; items are grouped into lines; lines are aligned in the rectangle and their quads
 * emitted. Measuring and drawing take the same path, so a null writer gives the same counts and
 * size. The later passes rely on two rules: an item without a glyph is a newline, and no line's
 * range contains a newline. The y axis points up, so later lines have smaller baselines.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiDrawWriter.h"
#include "platform/ui/Utf8.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs {

namespace {

struct Item {
    char32_t codepoint = 0;
    const Font* font = nullptr;
    const FontGlyph* glyph = nullptr;
    Vec4 color{1.0f};
    float scale = 1.0f;
    float advance = 0.0f; // includes the kerning towards the next item
};

// A half-open range of item indices. A blank line has begin equal to end and width 0, but still
// takes up a line's height.
struct Line {
    size_t begin = 0;
    size_t end = 0; // exclusive, trailing spaces excluded
    float width = 0.0f;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0xA0;
}

const Font* Usable(const Font* font) {
    return font != nullptr && font->IsLoaded() ? font : nullptr;
}

} // namespace

TextLayoutResult TextLayout::Layout(std::string_view text, const UiRect& rect, const TextSettings& settings,
                                    UiDrawWriter* writer) const {
    TextLayoutResult result;
    // After these two statements both faces are set or both are null, so the single check on
    // `regular` covers `bold` as well.
    const Font* regular = Usable(regular_) ? regular_ : Usable(bold_);
    const Font* bold = Usable(bold_) ? bold_ : regular;
    if (regular == nullptr) {
        result.skipped = true;
        return result;
    }
    // Leaves `skipped` false, which lets the caller tell an empty result from a missing font.
    if (text.empty() || settings.fontSize <= 0.0f) {
        return result;
    }

    std::vector<RichTextRun> runs;
    if (settings.richText) {
        runs = RichText::Parse(text);
    } else {
        runs.push_back({std::string(text), false, std::nullopt});
    }

    std::vector<Item> items;
    // A UTF-8 character takes at least one byte, so the byte count is enough room.
    items.reserve(text.size());
    for (const RichTextRun& run : runs) {
        const Font* font = (settings.bold || run.bold) ? bold : regular;
        const float scale = settings.fontSize / font->BakeSize();
        Vec4 color = settings.color;
        if (run.color) {
            // The tag replaces the label's RGB but the alphas multiply, so fading the label also
            // fades its coloured runs: 0.5 and 0.5 give 0.25.
            color = Vec4{Vec3{*run.color}, run.color->a * settings.color.a};
        }
        const FontGlyph* fallback = font->FindGlyph(Utf8::kReplacement);
        if (fallback == nullptr) {
            fallback = font->FindGlyph(U'?');
        }
        for (char32_t c : Utf8::Decode(run.text)) {
            if (c == U'\r') {
                continue;
            }
            Item item;
            item.codepoint = c;
            item.font = font;
            item.color = color;
            item.scale = scale;
            // A newline keeps a null glyph and zero advance; the line breaker consumes it before
            // any glyph is read.
            if (c != U'\n') {
                item.glyph = font->FindGlyph(c == U'\t' ? U' ' : c);
                if (item.glyph == nullptr) {
                    // Counted before the fallback is tried, so a character dropped for want of any
                    // substitute is included.
                    ++result.missingGlyphs;
                    item.glyph = fallback;
                    if (item.glyph == nullptr) {
                        continue;
                    }
                }
                // A tab borrows the space glyph and is four spaces wide, wherever it falls in the
                // line.
                item.advance = item.glyph->advance * scale * (c == U'\t' ? 4.0f : 1.0f);
            }
            // Kerning needs two glyphs of the same face, so it is skipped across a face change or
            // a newline. It is added to the previous item's advance, so moving the pen by
            // `advance` already includes it.
            if (!items.empty() && items.back().font == font && items.back().glyph != nullptr &&
                item.glyph != nullptr) {
                items.back().advance += font->Kerning(*items.back().glyph, *item.glyph) * scale;
            }
            items.push_back(item);
        }
    }

    // Break into lines: at '\n', and with word wrap at the last space that keeps the line inside the
    // rectangle (or before the overflowing character when a word is wider than the rectangle).
    std::vector<Line> lines;
    const float maxWidth = rect.Width();
    size_t lineBegin = 0;
    size_t i = 0;
    float width = 0.0f;
    size_t breakAt = SIZE_MAX; // index of the first item after the last space run
    // Ends the current line before `end` and starts the following one at `next`; the two differ
    // only for a newline, which belongs to neither line. The running width and break position are
    // reset, so the caller must continue measuring from `next`.
    const auto closeLine = [&](size_t end, size_t next) {
        Line line{lineBegin, end, 0.0f};
        // Trailing spaces would otherwise push centred and right-aligned lines to the left.
        while (line.end > line.begin && IsSpace(items[line.end - 1].codepoint)) {
            --line.end;
        }
        for (size_t k = line.begin; k < line.end; ++k) {
            // The last glyph uses its plain advance, because its stored one may hold kerning
            // towards a character on the next line.
            line.width += k + 1 < line.end ? items[k].advance : items[k].glyph->advance * items[k].scale;
        }
        lines.push_back(line);
        lineBegin = next;
        width = 0.0f;
        breakAt = SIZE_MAX;
    };
    while (i < items.size()) {
        const Item& item = items[i];
        if (item.codepoint == U'\n') {
            closeLine(i, i + 1);
            ++i;
            continue;
        }
        // A space does not trigger a wrap itself: it may hang past the edge, where closeLine trims
        // it.
        if (IsSpace(item.codepoint)) {
            width += item.advance;
            ++i;
            breakAt = i;
            continue;
        }
        const float glyphRight = width + item.glyph->advance * item.scale;
        // Requiring `i > lineBegin` puts at least one character on each wrapped line; without it,
        // a rectangle narrower than one glyph would loop forever.
        if (settings.wordWrap && glyphRight > maxWidth + 1e-3f && i > lineBegin) {
            if (breakAt != SIZE_MAX && breakAt > lineBegin) {
                // Copied first because closeLine resets `breakAt`. With advances of 10 and a width
                // of 50, "ab cde" overflows at 'e' (right edge 60); `next` is 3, the line becomes
                // "ab" with width 20, and measuring resumes at 'c'.
                const size_t next = breakAt;
                closeLine(breakAt, next);
                i = next;
            } else {
                // No space to break at: the word is cut before this character, which is then
                // measured again as the first of the new line.
                closeLine(i, i);
            }
            continue;
        }
        width += item.advance;
        ++i;
    }
    // Runs unconditionally, so text ending in a newline gets an empty last line.
    closeLine(items.size(), items.size());

    // The regular face sets the vertical metrics for the whole block, so bold runs do not change
    // the line spacing.
    const float scale = settings.fontSize / regular->BakeSize();
    const float ascent = regular->Ascent() * scale;
    const float descent = regular->Descent() * scale;
    const float lineHeight = regular->LineHeight() * scale * settings.lineSpacing;
    // Descent counts as negative below the baseline: ascent 12 and descent -4 give a height of 16.
    const float firstLineHeight = ascent - descent;
    if (settings.verticalOverflow == VerticalOverflow::Truncate) {
        size_t fitting = 0;
        if (rect.Height() + 1e-3f >= firstLineHeight) {
            // The first line needs only its own height and each further one a full line step: with
            // 16 and 20, a height of 60 gives 1 + floor(44 / 20) = 3 lines.
            fitting = 1 + static_cast<size_t>(std::floor((rect.Height() + 1e-3f - firstLineHeight) /
                                                         std::max(lineHeight, 1e-3f)));
        }
        lines.resize(std::min(lines.size(), fitting));
    }
    result.lineCount = static_cast<int>(lines.size());
    if (lines.empty()) {
        return result;
    }
    const float blockHeight = firstLineHeight + static_cast<float>(lines.size() - 1) * lineHeight;
    for (const Line& line : lines) {
        result.size.x = std::max(result.size.x, line.width);
    }
    result.size.y = blockHeight;

    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 and row 1.
    // Reordering the enum would break this.
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;
    float top = rect.max.y;
    if (row == 1) {
        top = rect.Center().y + blockHeight * 0.5f;
    } else if (row == 2) {
        top = rect.min.y + blockHeight;
    }
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float x = rect.min.x;
        if (column == 1) {
            x = rect.Center().x - line.width * 0.5f;
        } else if (column == 2) {
            x = rect.max.x - line.width;
        }
        const float baseline = top - ascent - static_cast<float>(l) * lineHeight;
        for (size_t k = line.begin; k < line.end; ++k) {
            const Item& item = items[k];
            const FontGlyph& g = *item.glyph;
            // Spaces and empty quads are neither counted nor drawn, but still move the pen below.
            if (g.quadMax.x > g.quadMin.x && g.quadMax.y > g.quadMin.y && !IsSpace(item.codepoint)) {
                ++result.glyphCount;
                if (writer != nullptr) {
                    const Vec2 pen{x, baseline};
                    // The v coordinates are swapped, so the quad's lower edge takes the glyph's
                    // uvMax.y.
                    writer->AddQuad(item.font->TextureId(), pen + g.quadMin * item.scale,
                                    pen + g.quadMax * item.scale, {g.uvMin.x, g.uvMax.y},
                                    {g.uvMax.x, g.uvMin.y}, item.color);
                }
            }
            x += item.advance;
        }
    }
    return result;
}

} // namespace rs
