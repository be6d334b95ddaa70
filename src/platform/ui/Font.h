#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs {

// One glyph in the atlas. Quad corners are relative to the pen on the baseline, in pixels at the
// font's bake size, y up. Texture coordinates address Font::AtlasAlpha(): (0, 0) is the first byte
// (row 0), v grows with the row, so the glyph's top edge has the smaller v.
struct FontGlyph {
    Vec2 quadMin{0.0f};
    Vec2 quadMax{0.0f};
    Vec2 uvMin{0.0f};
    Vec2 uvMax{0.0f};
    float advance = 0.0f;
    int glyphIndex = 0;
};

// A TrueType face baked once, at load, into a single-channel coverage atlas holding ASCII, Latin-1,
// Cyrillic (U+0400–U+04FF), general punctuation (U+2010–U+2027, "…" included), "№" and U+FFFD.
//
// A font that fails to load (missing, unreadable or malformed file) logs one error naming the file
// and stays empty: IsLoaded() is false, FindGlyph() finds nothing and text set in it is skipped.
//
// Renderer contract: after a successful Load the atlas never changes. Upload AtlasAlpha() (or
// ExpandRgba(), white with coverage as alpha) once and bind it for draw commands whose textureId
// equals TextureId(). The default faces use kRegularTextureId and kBoldTextureId.
class Font {
public:
    static constexpr uint32_t kRegularTextureId = 0xF0000001u;
    static constexpr uint32_t kBoldTextureId = 0xF0000002u;
    static constexpr float kDefaultBakeSize = 48.0f;
    static constexpr int kSolidBlock = 4; // texels a side

    // DejaVu Sans: "fonts/DejaVuSans.ttf" of the game's data when it ships one (installed builds),
    // else the file fontconfig finds for the face.
    static std::string DefaultRegularPath();
    static std::string DefaultBoldPath();
    // `asset` when the data has it, else fontconfig's file for `pattern`, else `asset` (which then
    // fails to load with an error naming it).
    static std::string FindFace(const std::string& asset, const std::string& pattern);
    // The inclusive code point ranges that are baked when the face has them.
    static const std::vector<std::pair<char32_t, char32_t>>& BakedRanges();

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // Replaces whatever was loaded. bakeSize is the em size in pixels of the atlas glyphs.
    bool Load(const std::string& path, uint32_t textureId, float bakeSize = kDefaultBakeSize);
    bool IsLoaded() const { return loaded_; }
    const std::string& Path() const { return path_; }
    uint32_t TextureId() const { return textureId_; }
    float BakeSize() const { return bakeSize_; }

    // Vertical metrics at the bake size in pixels; descent is negative (below the baseline).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }

    // nullptr when the code point is not in the atlas. The pointer lives until the next Load.
    const FontGlyph* FindGlyph(char32_t codepoint) const;
    bool HasGlyph(char32_t codepoint) const { return FindGlyph(codepoint) != nullptr; }
    // Extra advance between two glyphs, at the bake size (usually zero or negative).
    float Kerning(const FontGlyph& left, const FontGlyph& right) const;
    size_t GlyphCount() const { return glyphs_.size(); }

    // A block of full coverage in a corner of the atlas that no glyph uses: solid shapes drawn with
    // this texture at this coordinate come out in their own colour, so they share a draw command with
    // the text around them.
    Vec2 SolidUv() const;
    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& AtlasAlpha() const { return atlas_; }
    std::vector<uint8_t> ExpandRgba() const;

private:
    struct Face;

    void Reset();

    std::unique_ptr<Face> face_;
    std::string path_;
    uint32_t textureId_ = 0;
    bool loaded_ = false;
    float bakeSize_ = kDefaultBakeSize;
    float scale_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
    std::unordered_map<char32_t, FontGlyph> glyphs_;
    mutable std::unordered_map<uint64_t, float> kerningCache_;
};

} // namespace rs
