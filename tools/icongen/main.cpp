// rs_icongen [OUTPUT_DIR]: draws the game's icon — a ring of three squad members on a green
// rounded square — at every size the desktop asks for and writes ringsquad-<size>.png into
// OUTPUT_DIR (default: assets/icons), and the same shapes as the scalable ringsquad.svg. Each pixel
// is the average of 8 × 8 samples, so the same program always gives the same files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr std::array<int, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};
constexpr double kPi = 3.141592653589793;

struct Colour {
    double r, g, b, a;
};

// Channels are stored unmultiplied, so each is weighted by its alpha and divided by the combined
// alpha. Ring white at 0.95 over an opaque channel of 0.78 gives 0.95 + 0.78 * 0.05 = 0.989, with
// alpha 1.
Colour Over(Colour top, Colour bottom) {
    const double a = top.a + bottom.a * (1.0 - top.a);
    // Two fully transparent layers would otherwise divide by zero in mix.
    if (a <= 0.0) {
        return {0, 0, 0, 0};
    }
    auto mix = [&](double t, double b) { return (t * top.a + b * bottom.a * (1.0 - top.a)) / a; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}

// The icon at a point of the unit square (y down).
Colour Sample(double x, double y) {
    Colour c{0, 0, 0, 0};
    // Rounded square, corner radius 0.2, with a vertical gradient.
    const double qx = std::max(std::fabs(x - 0.5) - 0.3, 0.0);
    const double qy = std::max(std::fabs(y - 0.5) - 0.3, 0.0);
    // qx and qy measure how far the point lies outside an inner square reaching 0.3 from the
    // centre; 0.3 + 0.2 meets the icon's edge at 0.5. The corner (0, 0) gives hypot(0.2, 0.2) =
    // 0.283, so it stays transparent.
    if (std::hypot(qx, qy) <= 0.2) {
        c = Colour{0.36 + 0.2 * (1.0 - y), 0.72 + 0.12 * (1.0 - y), 0.36, 1.0};
    }
    const double dx = x - 0.5, dy = y - 0.5;
    const double r = std::hypot(dx, dy);
    // The white ring the squad runs in.
    if (std::fabs(r - 0.3) < 0.045) {
        // The band covers radii 0.255 to 0.345. Layers are blended in painting order, so the ring
        // must come before the fighters that cover it.
        c = Over(Colour{1, 1, 1, 0.95}, c);
    }
    // Three blue fighters on the ring, and an orange one at the centre.
    for (int i = 0; i < 3; ++i) {
        // With y pointing down, -90 degrees is straight up. The centres fall at about (0.5, 0.2),
        // (0.76, 0.65) and (0.24, 0.65).
        const double angle = -kPi / 2 + i * 2 * kPi / 3;
        if (std::hypot(x - (0.5 + 0.3 * std::cos(angle)), y - (0.5 + 0.3 * std::sin(angle))) < 0.09) {
            c = Over(Colour{0.25, 0.55, 0.95, 1}, c);
        }
    }
    if (r < 0.1) {
        c = Over(Colour{0.98, 0.6, 0.2, 1}, c);
    }
    return c;
}

// Returns size * size RGBA pixels, 4 bytes each, top row first and without padding between rows.
std::vector<std::uint8_t> Draw(int size) {
    constexpr int kSub = 8;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of an 8 by 8 grid inside the pixel, so none falls
                    // on a pixel border.
                    const Colour c = Sample((px + (sx + 0.5) / kSub) / size, (py + (sy + 0.5) / kSub) / size);
                    // Colour is summed weighted by alpha, so transparent samples do not darken the
                    // rounded corners. If 32 of 64 samples are covered with green 0.8, the sum
                    // 25.6 / 32 still gives 0.8, while alpha becomes 0.5.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            auto byte = [](double v) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            // A pixel with no covered sample has no colour to average, so its channels become 0
            // instead of dividing by zero.
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / (kSub * kSub));
        }
    }
    return pixels;
}

// The icon as SVG on a 256-unit square: the shapes of Sample, in the same order and colours.
std::string Svg() {
    constexpr double kUnit = 256.0;
    char buffer[256];
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n"
                      "  <defs>\n"
                      "    <linearGradient id=\"ground\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n";
    // Rounds as Draw does, so both formats agree on a colour: 0.56 * 255 = 142.8 becomes 143,
    // printed as 8F.
    auto hex = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    // The gradient is linear in y, so its two ends describe it fully: #8FD65C at the top and
    // #5CB85C at the bottom.
    for (const double y : {0.0, 1.0}) {
        std::snprintf(buffer, sizeof buffer, "      <stop offset=\"%g\" stop-color=\"#%02X%02X%02X\"/>\n", y,
                      hex(0.36 + 0.2 * (1.0 - y)), hex(0.72 + 0.12 * (1.0 - y)), hex(0.36));
        svg += buffer;
    }
    svg += "    </linearGradient>\n  </defs>\n";
    std::snprintf(buffer, sizeof buffer,
                  "  <rect width=\"256\" height=\"256\" rx=\"%g\" fill=\"url(#ground)\"/>\n", 0.2 * kUnit);
    svg += buffer;
    // An SVG stroke is centred on its radius, so a width of 0.09 reproduces the 0.045 on either
    // side that Sample tests: radius 76.8, width 23.04.
    std::snprintf(buffer, sizeof buffer,
                  "  <circle cx=\"128\" cy=\"128\" r=\"%g\" fill=\"none\" stroke=\"#FFFFFF\" "
                  "stroke-opacity=\"0.95\" stroke-width=\"%g\"/>\n",
                  0.3 * kUnit, 0.09 * kUnit);
    svg += buffer;
    for (int i = 0; i < 3; ++i) {
        const double angle = -kPi / 2 + i * 2 * kPi / 3;
        std::snprintf(buffer, sizeof buffer,
                      "  <circle cx=\"%.2f\" cy=\"%.2f\" r=\"%g\" fill=\"#%02X%02X%02X\"/>\n",
                      (0.5 + 0.3 * std::cos(angle)) * kUnit, (0.5 + 0.3 * std::sin(angle)) * kUnit,
                      0.09 * kUnit, hex(0.25), hex(0.55), hex(0.95));
        svg += buffer;
    }
    std::snprintf(buffer, sizeof buffer,
                  "  <circle cx=\"128\" cy=\"128\" r=\"%g\" fill=\"#%02X%02X%02X\"/>\n", 0.1 * kUnit,
                  hex(0.98), hex(0.6), hex(0.2));
    svg += buffer;
    svg += "</svg>\n";
    return svg;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: rs_icongen [OUTPUT_DIR]\n");
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? argv[1] : "assets/icons";
    std::error_code code;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is not an error.
    std::filesystem::create_directories(folder, code);
    if (code) {
        std::fprintf(stderr, "rs_icongen: cannot create '%s': %s\n", folder.string().c_str(),
                     code.message().c_str());
        return 1;
    }
    for (int size : kSizes) {
        const std::vector<std::uint8_t> pixels = Draw(size);
        const std::string path = (folder / ("ringsquad-" + std::to_string(size) + ".png")).string();
        // The last argument is the row stride in bytes, 64 for the 16-pixel icon. A failure stops
        // the run but leaves the sizes already written in place.
        if (stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
            std::fprintf(stderr, "rs_icongen: cannot write '%s'\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    const std::string svgPath = (folder / "ringsquad.svg").string();
    // Binary mode keeps the line ends as they are in the string on every platform.
    std::FILE* file = std::fopen(svgPath.c_str(), "wb");
    const std::string svg = Svg();
    // The order matters: the null test must come before fwrite, and the result of fclose counts
    // because buffered bytes may fail to reach the disk only then.
    if (file == nullptr || std::fwrite(svg.data(), 1, svg.size(), file) != svg.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "rs_icongen: cannot write '%s'\n", svgPath.c_str());
        return 1;
    }
    std::printf("%s\n", svgPath.c_str());
    return 0;
}
