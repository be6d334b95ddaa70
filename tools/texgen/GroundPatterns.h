// Tileable ground patterns for the battle themes, made from seeded lattice noise so that every
// run writes the same pixels. Each pattern is an RGB image whose right edge continues its left
// edge and whose bottom continues its top, so the ground can repeat it without seams.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rs {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 3, rows top to bottom
};

class GroundPatterns {
public:
    static constexpr int kSize = 128;

    // The names of the patterns, in the order they are written ("grass", "sand", ...).
    static std::vector<std::string_view> Names();
    // The pattern called `name`; an empty image for an unknown name.
    static RgbImage Make(std::string_view name);

    // Periodic value noise in [0, 1] with `cells` lattice cells across the tile.
    static float Noise(float u, float v, int cells, std::uint32_t seed);
};

} // namespace rs
