#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// An RGBA8 picture, rows from the top, 4 bytes a pixel.
class Image {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h);

    bool Empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) with y from the top; no bounds check beyond an assert.
    const uint8_t* At(int x, int y) const;
    void FlipRows();

    // PNG, JPEG, TGA, BMP... converted to RGBA8. On failure logs an error naming the file.
    static std::optional<Image> Load(const std::string& path);
    // Logs an error naming the file on failure.
    bool WritePng(const std::string& path) const;
};

} // namespace rs
