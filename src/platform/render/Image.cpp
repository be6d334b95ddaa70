/*
 * Holds images as tightly packed rows of four bytes a pixel, and loads, flips and saves them.
 * Load() reads the bytes through Assets, lets stb_image decode them and copies the result into an
 * Image that owns its pixels. Failures in loading and writing are logged and returned, not thrown.
 */
#include "platform/render/Image.h"

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

#include <cassert>
#include <cstring>

// The stb implementations are compiled here with internal linkage so that other modules may compile
// their own copies without clashing symbols.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_SIMD
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rs {

// A negative size becomes 0. The buffer is sized from the clamped members, not the arguments, so
// width and height must be declared before pixels.
Image::Image(int w, int h)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {}

const uint8_t* Image::At(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height && "Image::At out of range");
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

void Image::FlipRows() {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps from the outside in: height 5 swaps rows 0 and 4, then 1 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * stride;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

std::optional<Image> Image::Load(const std::string& path) {
    std::string error;
    const std::optional<std::string> bytes = Assets::ReadText(path, error);
    if (!bytes) {
        Log::Error("Image '" + path + "': cannot load (" + error + ")");
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand every image to four channels; `channels` only receives the
    // file's own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        Log::Error("Image '" + path + "': cannot load (" + std::string(stbi_failure_reason()) + ")");
        return std::nullopt;
    }
    Image image(w, h);
    // The decoder's buffer holds w * h * 4 bytes, just the size the constructor allocated; it is
    // freed once copied.
    std::memcpy(image.pixels.data(), data, image.pixels.size());
    stbi_image_free(data);
    return image;
}

bool Image::WritePng(const std::string& path) const {
    // The writer reads height rows of width * 4 bytes, so a shorter buffer is refused before it
    // can be read past its end.
    if (Empty() || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Image '" + path + "': nothing to write");
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        Log::Error("Image '" + path + "': cannot write PNG");
        return false;
    }
    return true;
}

} // namespace rs
