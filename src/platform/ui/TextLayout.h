#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

#include <string_view>

namespace rs {

class Font;
class UiDrawWriter;

// Where a text block sits in its rectangle: upper/middle/lower × left/center/right.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Truncate drops the lines that do not fit the rectangle's height; Overflow draws them outside.
enum class VerticalOverflow { Overflow, Truncate };

struct TextSettings {
    float fontSize = 14.0f; // em size in local units
    Vec4 color{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;
    // Off: lines break only at '\n' and run past the rectangle's sides.
    bool wordWrap = true;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    float lineSpacing = 1.0f;
};

struct TextLayoutResult {
    int glyphCount = 0;    // visible quads emitted
    int missingGlyphs = 0; // characters the font lacks, drawn as a replacement mark
    int lineCount = 0;
    Vec2 size{0.0f};      // width of the widest line, height of the block
    bool skipped = false; // no usable font: nothing was laid out
};

// Sets a string in a rectangle with a regular and a bold face. Bold text falls back to the regular
// face (and the other way round) when one is not loaded; with neither, text is skipped. Glyph quads
// go to the writer in reading order, one draw command per run of the same face.
class TextLayout {
public:
    TextLayout() = default;
    TextLayout(const Font* regular, const Font* bold) : regular_(regular), bold_(bold) {}

    void SetFonts(const Font* regular, const Font* bold) {
        regular_ = regular;
        bold_ = bold;
    }

    // `rect` is in the writer's local units. With writer == nullptr the text is only measured.
    TextLayoutResult Layout(std::string_view text, const UiRect& rect, const TextSettings& settings,
                            UiDrawWriter* writer) const;

private:
    const Font* regular_ = nullptr;
    const Font* bold_ = nullptr;
};

} // namespace rs
