/*
 * Paints square ground tiles from hashed lattice noise. Make picks a pattern function by name, and
 * that function hands Paint a shading lambda which is called once per pixel with both tile
 * fractions and pixel coordinates. The fractions feed the smooth, wrapping noise, while the pixel
 * coordinates feed the hash directly for single-pixel speckles. No state is shared between calls,
 * so a pixel depends only on its position and the constants in its pattern.
 */
#include "GroundPatterns.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rs {
namespace {

struct Rgb {
    float r, g, b;
};

// Unsigned arithmetic wraps on overflow, which is well defined, so the same inputs give the same
// bits everywhere. The shifts fold high bits down because multiplication only carries changes
// upwards.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Keeps 24 bits, as many as a float holds exactly, and divides by the largest such value, so both
// 0 and 1 can occur.
float Unit(std::uint32_t h) {
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

// Several octaves of periodic noise, weighted towards the coarse ones.
float Fractal(float u, float v, int cells, std::uint32_t seed) {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    for (int octave = 0; octave < 3; ++octave) {
        // Doubling a whole number of cells keeps each octave periodic over the tile: 4 cells
        // become 8, then 16.
        sum +=
            weight * GroundPatterns::Noise(u, v, cells << octave, seed + static_cast<std::uint32_t>(octave));
        total += weight;
        weight *= 0.5f;
    }
    // The weights 0.5, 0.25 and 0.125 add up to 0.875, so dividing by their total brings the
    // result back to the range 0 to 1.
    return sum / total;
}

template <typename Shade> RgbImage Paint(Shade shade) {
    RgbImage image;
    image.width = GroundPatterns::kSize;
    image.height = GroundPatterns::kSize;
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height * 3));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The last column has u = 127/128, not 1, because u = 1 is the first column of the
            // next repeat.
            const float u = static_cast<float>(x) / static_cast<float>(image.width);
            const float v = static_cast<float>(y) / static_cast<float>(image.height);
            const Rgb c = shade(u, v, x, y);
            const std::size_t at = static_cast<std::size_t>((y * image.width + x) * 3);
            image.pixels[at + 0] =
                static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
            image.pixels[at + 1] =
                static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
            image.pixels[at + 2] =
                static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

constexpr float kTau = 6.28318530718f;

// Meadow: patchy grass with darker tufts and light mown bands.
RgbImage Grass() {
    const Rgb dark{0.36f, 0.62f, 0.27f};
    const Rgb light{0.55f, 0.80f, 0.36f};
    return Paint([&](float u, float v, int x, int y) {
        Rgb c = Mix(dark, light, Fractal(u, v, 4, 11));
        // Two full sine waves fit down the tile, so the bands meet at the top and bottom edges.
        // Brightness swings between 0.90 and 1.02.
        c = Scale(c, 0.96f + 0.06f * std::sin(v * kTau * 2.0f));
        if (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 12)) > 0.93f) {
            c = Scale(c, 0.82f);
        }
        return c;
    });
}

// Desert: warm sand with wind ripples running across the field.
RgbImage Sand() {
    const Rgb low{0.86f, 0.70f, 0.45f};
    const Rgb high{0.96f, 0.84f, 0.60f};
    return Paint([&](float u, float v, int x, int y) {
        const float warp = 0.08f * GroundPatterns::Noise(u, v, 4, 21);
        // The phase must advance by whole turns across the tile, here 6 down and 2 across, or the
        // ripples would break at the seam. The warp bends them by up to 0.48 of a turn and wraps
        // with its noise.
        const float ripple = 0.5f + 0.5f * std::sin((v * 6.0f + u * 2.0f + warp * 6.0f) * kTau);
        Rgb c = Mix(low, high, 0.55f * Fractal(u, v, 4, 22) + 0.45f * ripple);
        if (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 23)) > 0.97f) {
            c = Scale(c, 0.9f);
        }
        return c;
    });
}

// Snow: soft blue-white drifts with a few glints.
RgbImage Snow() {
    const Rgb shade{0.80f, 0.86f, 0.95f};
    const Rgb white{0.97f, 0.98f, 1.0f};
    return Paint([&](float u, float v, int x, int y) {
        // Stretches the contrast beyond both ends and relies on Mix to clamp: noise below about
        // 0.083 is plain shade and above about 0.917 plain white.
        Rgb c = Mix(shade, white, Fractal(u, v, 3, 31) * 1.2f - 0.1f);
        if (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 32)) > 0.985f) {
            c = white;
        }
        return c;
    });
}

// City yard: square paving slabs with dark joints and worn, speckled concrete.
RgbImage Paving() {
    const Rgb joint{0.34f, 0.35f, 0.38f};
    const Rgb concrete{0.62f, 0.63f, 0.66f};
    constexpr int kSlab = 32;
    return Paint([&](float u, float v, int x, int y) {
        const int sx = x / kSlab;
        const int sy = y / kSlab;
        const float tint =
            0.9f + 0.14f * Unit(Hash(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy), 41));
        Rgb c = Scale(concrete, tint * (0.92f + 0.12f * Fractal(u, v, 8, 42)));
        if (Unit(Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 43)) > 0.95f) {
            c = Scale(c, 0.85f);
        }
        // Joints are drawn last so that they cover tint and speckles. The slab size divides the
        // 128-pixel tile evenly, giving 4 slabs a side, so the pattern repeats with a joint at the
        // seam.
        if (x % kSlab < 2 || y % kSlab < 2) {
            c = joint;
        }
        return c;
    });
}

} // namespace

float GroundPatterns::Noise(float u, float v, int cells, std::uint32_t seed) {
    const float fx = u * static_cast<float>(cells);
    const float fy = v * static_cast<float>(cells);
    const float ix = std::floor(fx);
    const float iy = std::floor(fy);
    const float tx = Smooth(fx - ix);
    const float ty = Smooth(fy - iy);
    const auto corner = [&](int dx, int dy) {
        // Wraps the lattice so opposite edges share corners: with 4 cells, column 4 becomes 0.
        // Adding cells before the second remainder turns -1 into 3, and cells must be positive.
        const int cx = ((static_cast<int>(ix) + dx) % cells + cells) % cells;
        const int cy = ((static_cast<int>(iy) + dy) % cells + cells) % cells;
        return Unit(Hash(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy), seed));
    };
    const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
    const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

std::vector<std::string_view> GroundPatterns::Names() {
    return {"grass", "sand", "snow", "paving"};
}

RgbImage GroundPatterns::Make(std::string_view name) {
    if (name == "grass") {
        return Grass();
    }
    if (name == "sand") {
        return Sand();
    }
    if (name == "snow") {
        return Snow();
    }
    if (name == "paving") {
        return Paving();
    }
    return {};
}

} // namespace rs
