/*
 * Loads the default font and checks the baked glyphs, their metrics and the atlas pixels, then
 * checks that unusable files leave the font empty. LogCapture gathers the errors of each failed
 * load, so the test can require exactly one that names the path.
 */
#include "platform/ui/Font.h"

#include "platform/core/Log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

// Collects Error messages for as long as it lives. The sink holds this object's address, so an
// instance must stay where it was built; the destructor removes the sink before errors is gone.
class LogCapture {
public:
    LogCapture() {
        handle_ = Log::AddSink([this](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) {
                errors.emplace_back(message);
            }
        });
    }
    ~LogCapture() { Log::RemoveSink(handle_); }
    std::vector<std::string> errors;

private:
    int handle_ = 0;
};

TEST(Font, BakesLatinCyrillicAndSymbols) {
    Font font;
    ASSERT_TRUE(font.Load(Font::DefaultRegularPath(), Font::kRegularTextureId));
    EXPECT_EQ(font.TextureId(), Font::kRegularTextureId);
    for (char32_t c : std::u32string{U"Az09~ÄéÿЁАяёЇҐ…№×\uFFFD"}) {
        EXPECT_TRUE(font.HasGlyph(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_FALSE(font.HasGlyph(0x4E2D)); // CJK is not baked
    EXPECT_GT(font.Ascent(), 0.0f);
    EXPECT_LT(font.Descent(), 0.0f);
    // One byte per texel, row by row; the loops below index the atlas as y * width + x and rely on
    // this size.
    ASSERT_EQ(font.AtlasAlpha().size(), static_cast<size_t>(font.AtlasWidth()) * font.AtlasHeight());

    // The glyph's quad has ink and its texture rectangle lies inside the atlas and is not empty.
    const FontGlyph* glyph = font.FindGlyph(U'Ж');
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->quadMax.x - glyph->quadMin.x, 10.0f);
    EXPECT_GT(glyph->advance, 0.0f);
    EXPECT_GE(glyph->uvMin.x, 0.0f);
    EXPECT_LE(glyph->uvMax.y, 1.0f);
    int inked = 0;
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives texels. Those
    // above half coverage count as ink.
    for (int y = static_cast<int>(glyph->uvMin.y * font.AtlasHeight());
         y < glyph->uvMax.y * font.AtlasHeight(); ++y) {
        for (int x = static_cast<int>(glyph->uvMin.x * font.AtlasWidth());
             x < glyph->uvMax.x * font.AtlasWidth(); ++x) {
            inked += font.AtlasAlpha()[static_cast<size_t>(y * font.AtlasWidth() + x)] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 50);

    const std::vector<uint8_t> rgba = font.ExpandRgba();
    ASSERT_EQ(rgba.size(), font.AtlasAlpha().size() * 4);

    // The solid block for shapes: full coverage round its texel, and below every glyph.
    const Vec2 solid = font.SolidUv();
    const int sx = static_cast<int>(solid.x * font.AtlasWidth());
    const int sy = static_cast<int>(solid.y * font.AtlasHeight());
    // The coordinate is the corner shared by four texels. All four must be full, so that a
    // filtered sample there blends nothing but 255.
    for (int y = sy - 1; y <= sy; ++y) {
        for (int x = sx - 1; x <= sx; ++x) {
            EXPECT_EQ(font.AtlasAlpha()[static_cast<size_t>(y * font.AtlasWidth() + x)], 255)
                << x << "," << y;
        }
    }
    for (char32_t c : std::u32string{U"AgЖ_|"}) {
        // Glyphs must end above the last kSolidBlock rows of the atlas, which are kept for the
        // solid block.
        EXPECT_LT(font.FindGlyph(c)->uvMax.y * font.AtlasHeight(), font.AtlasHeight() - Font::kSolidBlock);
    }
}

TEST(Font, MissingOrBrokenFileIsAnErrorNamingTheFile) {
    const std::string truncated = ::testing::TempDir() + "rs_ui_truncated_font.ttf";
    {
        // The head of a real font: a valid directory whose tables run past the end of the file.
        std::ifstream in(Font::DefaultRegularPath(), std::ios::binary);
        std::vector<char> head(4096);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The stream closes at the end of this block, so the bytes are written out before Load
        // opens the file.
        std::ofstream out(truncated, std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    const std::string garbage = ::testing::TempDir() + "rs_ui_garbage_font.ttf";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "this is not a font, but it is long enough to have a header";
    }
    for (const std::string& path : {std::string("/nonexistent/NoSuchFont.ttf"), truncated, garbage}) {
        // A new capture and font for each path keep one failure's errors out of the next count.
        LogCapture log;
        Font font;
        EXPECT_FALSE(font.Load(path, Font::kRegularTextureId)) << path;
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_EQ(font.FindGlyph(U'a'), nullptr);
        // Fatal, because the next line reads errors[0].
        ASSERT_EQ(log.errors.size(), 1u) << path;
        EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
    }
}

} // namespace
} // namespace rs
