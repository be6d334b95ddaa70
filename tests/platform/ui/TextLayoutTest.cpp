/*
 * Lays out strings with real fonts and checks line counts, sizes, alignment, styling and the
 * emitted draw data. Lay is the common path: it runs the layout with a writer attached to a fresh
 * draw list, then measures the bounds of the written vertices. The two fonts are loaded once for
 * the suite and shared by its tests, which only read them. The last test stands apart from the
 * fixture because it needs a layout without a usable font.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Font.h"
#include "platform/ui/UiDrawWriter.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // Baking an atlas is done once per suite, not per test. The pointers are static because this
    // runs before a fixture object exists.
    static void SetUpTestSuite() {
        regular_ = new Font();
        bold_ = new Font();
        ASSERT_TRUE(regular_->Load(Font::DefaultRegularPath(), Font::kRegularTextureId));
        ASSERT_TRUE(bold_->Load(Font::DefaultBoldPath(), Font::kBoldTextureId));
    }
    static void TearDownTestSuite() {
        delete regular_;
        delete bold_;
    }

    struct Output {
        TextLayoutResult result;
        UiDrawList list;
        // Starts inside out, so the first vertex sets both corners. When nothing is drawn it stays
        // inverted and must not be read as a real rectangle.
        UiRect inkBounds{Vec2{1e9f}, Vec2{-1e9f}};
    };

    static Output Lay(std::string_view text, const UiRect& rect, const TextSettings& settings) {
        Output out;
        UiDrawWriter writer(out.list);
        out.result = TextLayout(regular_, bold_).Layout(text, rect, settings, &writer);
        for (const UiVertex& v : out.list.vertices) {
            out.inkBounds.min = glm::min(out.inkBounds.min, v.position);
            out.inkBounds.max = glm::max(out.inkBounds.max, v.position);
        }
        return out;
    }

    static Font* regular_;
    static Font* bold_;
};

Font* TextLayoutTest::regular_ = nullptr;
Font* TextLayoutTest::bold_ = nullptr;

TEST_F(TextLayoutTest, RussianLabelHasNoMissingGlyphs) {
    const Output out = Lay("номер контейнера: ", {{0, 0}, {1000, 100}}, {});
    EXPECT_EQ(out.result.missingGlyphs, 0);
    // 5 letters, 10 letters and the colon make 16.
    EXPECT_EQ(out.result.glyphCount, 16); // letters and the colon; spaces draw nothing
    EXPECT_EQ(out.result.lineCount, 1);
    ASSERT_EQ(out.list.commands.size(), 1u);
    EXPECT_EQ(out.list.commands[0].textureId, Font::kRegularTextureId);
    // Each glyph is a quad of two triangles, hence six indices.
    EXPECT_EQ(out.list.commands[0].indexCount, 16u * 6u);

    const Output chinese = Lay("a中b", {{0, 0}, {1000, 100}}, {});
    EXPECT_EQ(chinese.result.missingGlyphs, 1);
    EXPECT_EQ(chinese.result.glyphCount, 3); // drawn as a replacement mark
}

TEST_F(TextLayoutTest, AlignsTheBlockInItsRectangle) {
    const UiRect rect{{100, 200}, {500, 400}}; // 400 × 200, centre (300, 300)
    TextSettings settings;
    settings.fontSize = 40.0f;
    const float tolerance = 4.0f; // side bearings of the glyphs
    // The enum values run row by row from the upper left, so 5 means column 2, row 1: middle
    // right.
    for (int a = 0; a < 9; ++a) {
        settings.alignment = static_cast<TextAnchor>(a);
        const Output out = Lay("HH", rect, settings);
        const UiRect& ink = out.inkBounds;
        const int column = a % 3;
        const int row = a / 3;
        if (column == 0) {
            EXPECT_NEAR(ink.min.x, rect.min.x, tolerance) << a;
        } else if (column == 1) {
            EXPECT_NEAR(ink.Center().x, rect.Center().x, tolerance) << a;
        } else {
            EXPECT_NEAR(ink.max.x, rect.max.x, tolerance) << a;
        }
        // "H" sits on the baseline and reaches the cap height, inside the line's ascent and descent.
        const float ascent = regular_->Ascent() * 40.0f / regular_->BakeSize();
        // Font metrics are in units of the bake size and are scaled to the 40 used here. Descent
        // is negative, so ascent - descent is the full height of the line.
        const float descent = regular_->Descent() * 40.0f / regular_->BakeSize();
        float top = rect.max.y;
        if (row == 1) {
            top = rect.Center().y + 0.5f * (ascent - descent);
        } else if (row == 2) {
            top = rect.min.y + (ascent - descent);
        }
        // The baseline lies one ascent below the top of the line, and "H" has no part under it.
        EXPECT_NEAR(ink.min.y, top - ascent, 1.5f) << a;
        EXPECT_LT(ink.max.y, top) << a;
        EXPECT_GT(ink.max.y, top - ascent + 20.0f) << a;
    }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    TextSettings settings;
    settings.fontSize = 20.0f;
    const float wordWidth = Lay("aaa", {{0, 0}, {1000, 100}}, settings).result.size.x;
    const float twoWords = Lay("aaa bbb", {{0, 0}, {1000, 100}}, settings).result.size.x;
    // Wide enough for two words plus one unit of slack against rounding, but not for three. This
    // makes the expected line counts independent of the font's actual widths.
    const UiRect narrow{{0, 0}, {twoWords + 1.0f, 500}};
    struct Case {
        const char* text;
        bool wrap;
        int lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", true, 2},
        {"aaa bbb ccc", false, 1},
        {"aaa bbb   ccc   ", true, 2},
        {"aaa\nbbb", false, 2},
        {"aaa\n\nbbb", true, 3},
        {"", true, 0},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true, 0}, // computed below
    };
    for (const Case& c : cases) {
        settings.wordWrap = c.wrap;
        const Output out = Lay(c.text, narrow, settings);
        // Zero lines is a real expectation only for the empty string. For the long word it marks a
        // count that depends on the font.
        if (c.lines > 0 || std::string_view(c.text).empty()) {
            EXPECT_EQ(out.result.lineCount, c.lines) << c.text;
        } else {
            // A word wider than the rectangle breaks between characters and every line fits.
            EXPECT_GT(out.result.lineCount, 3) << c.text;
            EXPECT_LE(out.result.size.x, narrow.Width()) << c.text;
        }
        // Spaces at a wrap or at the end of the text must not widen a line past the rectangle or
        // start another one.
        if (c.wrap) {
            EXPECT_LE(out.result.size.x, narrow.Width()) << c.text;
        }
    }
    // The two words are separated by a space, which has to add width of its own.
    EXPECT_GT(twoWords, 2.0f * wordWidth);

    // Truncation keeps only the lines that fit in the height.
    settings.wordWrap = true;
    settings.verticalOverflow = VerticalOverflow::Truncate;
    const float lineHeight = regular_->LineHeight() * 20.0f / regular_->BakeSize();
    // A height of exactly two lines keeps both; a height of 5 is less than one line and keeps
    // none.
    EXPECT_EQ(Lay("a\nb\nc\nd", {{0, 0}, {100, lineHeight * 2.0f}}, settings).result.lineCount, 2);
    EXPECT_EQ(Lay("a\nb", {{0, 0}, {100, 5.0f}}, settings).result.lineCount, 0);
}

TEST_F(TextLayoutTest, RichTextSwitchesFaceAndColour) {
    TextSettings settings;
    settings.color = {1.0f, 1.0f, 1.0f, 0.5f};
    const Output out = Lay("<b>A</b>b<color=yellow>c</color>", {{0, 0}, {500, 100}}, settings);
    // Three runs give two commands, because the plain and the yellow run use the same regular
    // texture and are merged.
    ASSERT_EQ(out.list.commands.size(), 2u);
    EXPECT_EQ(out.list.commands[0].textureId, Font::kBoldTextureId);
    EXPECT_EQ(out.list.commands[1].textureId, Font::kRegularTextureId);
    ASSERT_EQ(out.list.vertices.size(), 12u);
    // Four vertices per glyph, so glyph 1 starts at vertex 4 and glyph 2 at vertex 8.
    EXPECT_EQ(out.list.vertices[4].color, settings.color);
    // The tag supplies the yellow, while the base colour's alpha of 0.5 is kept, so fading a label
    // also fades its coloured parts.
    EXPECT_EQ(out.list.vertices[8].color, Vec4(1.0f, 1.0f, 0.0f, 0.5f));

    settings.richText = false;
    // With markup off the tags are drawn as text: three characters, the letter and four more make
    // 8.
    EXPECT_EQ(Lay("<b>A</b>", {{0, 0}, {500, 100}}, settings).result.glyphCount, 8);
}

TEST(TextLayout, WithoutAFontTextIsSkipped) {
    Font unloaded;
    UiDrawList list;
    UiDrawWriter writer(list);
    const TextLayoutResult result =
        TextLayout(&unloaded, nullptr).Layout("текст", {{0, 0}, {100, 100}}, {}, &writer);
    EXPECT_TRUE(result.skipped);
    EXPECT_TRUE(list.vertices.empty());
    // Both fonts are absent and there is no writer, so this call has to return before using
    // either.
    EXPECT_TRUE(TextLayout().Layout("x", {{0, 0}, {100, 100}}, {}, nullptr).skipped);
}

} // namespace
} // namespace rs
