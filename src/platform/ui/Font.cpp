/*
 * Loads a TrueType font, packs the glyphs of a fixed set of ranges into a one-channel atlas, and
 * answers glyph, kerning and solid-texel queries from the result. FindFace picks a path; Load
 * checks the bytes, keeps the codepoints the font has, tries atlas sizes in turn, then fills the
 * metrics and the glyph map. The parsed face outlives loading because Kerning reads its tables on
 * demand. After a failed Load the font is empty: no glyph is found, kerning is 0 and SolidUv gives
 * zero.
 */
#include "platform/ui/Font.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <optional>

#ifdef RS_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// Static so that no other user of stb in the program can clash with these definitions.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace rs {

// info points into data, so the bytes must stay in place and unchanged for as long as info is
// used. Load hands over the owning pointer, which leaves the Face itself where it is.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

// The caller makes sure that offset + bytes lies inside data; more than 4 bytes would overflow the
// result. The bytes 0x01 0x02 give 0x0102 = 258.
uint32_t ReadBigEndian(const std::vector<unsigned char>& data, size_t offset, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) {
        value = (value << 8) | data[offset + i];
    }
    return value;
}

// stb_truetype trusts the file; refuse one whose table directory points outside it (a truncated
// download, a file that is not a font) before handing it over.
bool TableDirectoryFits(const std::vector<unsigned char>& data, size_t fontOffset) {
    if (fontOffset + 12 > data.size()) {
        return false;
    }
    const uint32_t tableCount = ReadBigEndian(data, fontOffset + 4, 2);
    // A 12-byte header is followed by 16 bytes per table: 10 tables at fontOffset 0 need at least
    // 12 + 160 = 172 bytes.
    if (tableCount == 0 || fontOffset + 12 + size_t{tableCount} * 16 > data.size()) {
        return false;
    }
    for (uint32_t i = 0; i < tableCount; ++i) {
        const size_t record = fontOffset + 12 + size_t{i} * 16;
        // Kept in 64 bits so that the sum of two 32-bit values cannot wrap round to a small number
        // and pass the test.
        const uint64_t offset = ReadBigEndian(data, record + 8, 4);
        const uint64_t length = ReadBigEndian(data, record + 12, 4);
        if (offset + length > data.size()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Prefers the project's own asset, then fontconfig's closest match, which may be another family
// than the one asked for. With neither, the asset name is returned, so that Load's error names it.
std::string Font::FindFace(const std::string& asset, const std::string& pattern) {
    if (Assets::Exists(asset)) {
        return asset;
    }
#ifdef RS_HAVE_FONTCONFIG
    std::string found;
    if (FcInit()) {
        FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
        if (query != nullptr) {
            // Both substitutions have to come before FcFontMatch, which expects a completed
            // pattern.
            FcConfigSubstitute(nullptr, query, FcMatchPattern);
            FcDefaultSubstitute(query);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, query, &result);
            FcChar8* file = nullptr;
            if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                // The string belongs to match, so it is copied before the pattern is destroyed.
                found = reinterpret_cast<const char*>(file);
            }
            if (match != nullptr) {
                FcPatternDestroy(match);
            }
            FcPatternDestroy(query);
        }
    }
    if (!found.empty()) {
        return found;
    }
#else
    (void)pattern;
#endif
    return asset;
}

std::string Font::DefaultRegularPath() {
    // Resolved at the first call and kept for the rest of the run; an asset added later is not
    // noticed.
    static const std::string path = FindFace("fonts/DejaVuSans.ttf", "DejaVu Sans:style=Book");
    return path;
}
std::string Font::DefaultBoldPath() {
    static const std::string path = FindFace("fonts/DejaVuSans-Bold.ttf", "DejaVu Sans:style=Bold");
    return path;
}

const std::vector<std::pair<char32_t, char32_t>>& Font::BakedRanges() {
    // Both ends of a range are included. A wider range means more glyphs to pack, and can push
    // Load to a larger atlas.
    static const std::vector<std::pair<char32_t, char32_t>> ranges = {
        {0x20, 0x7E}, {0xA0, 0xFF}, {0x400, 0x4FF}, {0x2010, 0x2027}, {0x2116, 0x2116}, {0xFFFD, 0xFFFD},
    };
    return ranges;
}

// Defaulted here rather than in the header because destroying the owned Face needs its full
// definition.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

// Clears what a load produced but leaves path_, textureId_ and bakeSize_. Load calls it first, so
// a failed reload does not keep the previous font's glyphs.
void Font::Reset() {
    face_.reset();
    loaded_ = false;
    scale_ = ascent_ = descent_ = lineGap_ = 0.0f;
    atlasWidth_ = atlasHeight_ = 0;
    atlas_.clear();
    glyphs_.clear();
    kerningCache_.clear();
}

bool Font::Load(const std::string& path, uint32_t textureId, float bakeSize) {
    Reset();
    path_ = path;
    textureId_ = textureId;
    bakeSize_ = bakeSize > 1.0f ? bakeSize : kDefaultBakeSize;

    auto face = std::make_unique<Face>();
    {
        std::string error;
        // A font fontconfig found lies outside the data: read it by its own path.
        const bool system = !path.empty() && path.front() == '/' && !Assets::Exists(path);
        const std::optional<std::string> bytes =
            system ? Assets::ReadFile(path, error) : Assets::ReadText(path, error);
        if (!bytes) {
            Log::Error("Font '" + path + "': cannot open the file (" + error +
                       "); text in this font is not shown");
            return false;
        }
        face->data.assign(bytes->begin(), bytes->end());
    }
    // stbtt_GetFontOffsetForIndex takes no length, and for a font collection it reads the first
    // font's offset from bytes 12 to 15, so 16 bytes must be there.
    if (face->data.size() < 16) {
        Log::Error("Font '" + path +
                   "': not a TrueType font (file too short); text in this font is not shown");
        return false;
    }
    const int fontOffset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (fontOffset < 0 || !TableDirectoryFits(face->data, static_cast<size_t>(fontOffset)) ||
        !stbtt_InitFont(&face->info, face->data.data(), fontOffset)) {
        Log::Error("Font '" + path + "': not a readable TrueType font; text in this font is not shown");
        return false;
    }

    std::vector<int> codepoints;
    for (const auto& [first, last] : BakedRanges()) {
        for (char32_t c = first; c <= last; ++c) {
            // Index 0 means the font lacks the character. Leaving it out makes FindGlyph return
            // null for it, instead of a baked placeholder box.
            if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(c)) != 0) {
                codepoints.push_back(static_cast<int>(c));
            }
        }
    }
    if (codepoints.empty()) {
        Log::Error("Font '" + path + "': has none of the needed characters; text in this font is not shown");
        return false;
    }

    std::vector<stbtt_packedchar> packed(codepoints.size());
    bool fitted = false;
    // Grow the atlas until every glyph fits (a 48 px face fills about 1024 x 1024).
    for (const auto& [width, height] :
         {std::pair{1024, 1024}, std::pair{2048, 1024}, std::pair{2048, 2048}}) {
        atlas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        stbtt_pack_context context;
        // The glyphs fill all but the last rows, which hold the solid block.
        if (!stbtt_PackBegin(&context, atlas_.data(), width, height - kSolidBlock, width, 1, nullptr)) {
            break;
        }
        stbtt_pack_range range{};
        // The macro makes the size mean pixels per em rather than ascent to descent; scale_ below
        // has to use the same meaning, or metrics and kerning would not match the glyphs.
        range.font_size = STBTT_POINT_SIZE(bakeSize_);
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        // Gives 0 if any glyph found no room; the next size then starts with a cleared atlas and
        // overwrites packed.
        const int ok = stbtt_PackFontRanges(&context, face->data.data(), 0, &range, 1);
        stbtt_PackEnd(&context);
        if (ok) {
            atlasWidth_ = width;
            atlasHeight_ = height;
            // The block sits in the first columns of the last rows, which is where SolidUv looks
            // for it.
            for (int y = height - kSolidBlock; y < height; ++y) {
                std::fill_n(atlas_.begin() + static_cast<std::ptrdiff_t>(y) * width, kSolidBlock,
                            uint8_t{255});
            }
            fitted = true;
            break;
        }
    }
    if (!fitted) {
        atlas_.clear();
        Log::Error("Font '" + path + "': the glyphs do not fit the atlas at size " +
                   std::to_string(bakeSize_) + "; text in this font is not shown");
        return false;
    }

    scale_ = stbtt_ScaleForMappingEmToPixels(&face->info, bakeSize_);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &lineGap);
    // Font units become pixels at the baked size. The descent keeps its sign, normally negative
    // for below the baseline.
    ascent_ = static_cast<float>(ascent) * scale_;
    descent_ = static_cast<float>(descent) * scale_;
    lineGap_ = static_cast<float>(lineGap) * scale_;

    const Vec2 texel{1.0f / static_cast<float>(atlasWidth_), 1.0f / static_cast<float>(atlasHeight_)};
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        FontGlyph glyph;
        // stb measures y downwards from the baseline and the quad upwards, so the signs flip and
        // the ends swap: yoff -30 and yoff2 5 give quadMin.y -5 and quadMax.y 30. The uvs are not
        // flipped, so uvMin.y belongs to the quad's top edge.
        glyph.quadMin = {p.xoff, -p.yoff2};
        glyph.quadMax = {p.xoff2, -p.yoff};
        glyph.uvMin = Vec2{p.x0, p.y0} * texel;
        glyph.uvMax = Vec2{p.x1, p.y1} * texel;
        glyph.advance = p.xadvance;
        glyph.glyphIndex = stbtt_FindGlyphIndex(&face->info, codepoints[i]);
        glyphs_.emplace(static_cast<char32_t>(codepoints[i]), glyph);
    }
    face_ = std::move(face);
    loaded_ = true;
    return true;
}

const FontGlyph* Font::FindGlyph(char32_t codepoint) const {
    const auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float Font::Kerning(const FontGlyph& left, const FontGlyph& right) const {
    if (!face_) {
        return 0.0f;
    }
    // The left glyph fills the high half, so the pairs (3, 7) and (7, 3) get different keys.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(left.glyphIndex)) << 32) |
                         static_cast<uint32_t>(right.glyphIndex);
    const auto it = kerningCache_.find(key);
    if (it != kerningCache_.end()) {
        return it->second;
    }
    const float kern =
        static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, left.glyphIndex, right.glyphIndex)) *
        scale_;
    // Pairs without kerning are stored too, as 0, which spares the table search next time.
    kerningCache_.emplace(key, kern);
    return kern;
}

Vec2 Font::SolidUv() const {
    if (atlasWidth_ <= 0 || atlasHeight_ <= 0) {
        return Vec2{0.0f};
    }
    // The middle of the block: bilinear filtering there reads only solid texels.
    const float half = 0.5f * static_cast<float>(kSolidBlock);
    // For example, a block of 4 texels in a 1024 × 1024 atlas would give (2/1024, 1022/1024).
    return {half / static_cast<float>(atlasWidth_),
            (static_cast<float>(atlasHeight_) - half) / static_cast<float>(atlasHeight_)};
}

std::vector<uint8_t> Font::ExpandRgba() const {
    // White in every texel with the coverage in alpha, so a vertex colour multiplied in tints the
    // text without darkening its edges. An empty atlas gives an empty result.
    std::vector<uint8_t> rgba(atlas_.size() * 4, 255);
    for (size_t i = 0; i < atlas_.size(); ++i) {
        rgba[i * 4 + 3] = atlas_[i];
    }
    return rgba;
}

} // namespace rs
