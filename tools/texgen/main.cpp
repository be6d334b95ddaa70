// rs_texgen [OUTPUT_DIR]: writes the ground patterns of the battle themes as PNG files into
// OUTPUT_DIR (default: assets/textures). The output is the same, byte for byte, on every run.
#include "GroundPatterns.h"

#include <cstdio>
#include <filesystem>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// Exit status is 2 for a usage message, 1 if the folder or at least one image could not be
// written, and 0 otherwise.
int main(int argc, char** argv) {
    // The argc test comes first, so argv[1] is read only when it exists.
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: rs_texgen [OUTPUT_DIR]\n");
        return 2;
    }
    const std::filesystem::path folder = argc == 2 ? argv[1] : "assets/textures";
    std::error_code code;
    // With the error_code overload a file system failure lands in code instead of being thrown; a
    // folder that already exists is no error.
    std::filesystem::create_directories(folder, code);
    if (code) {
        std::fprintf(stderr, "rs_texgen: cannot create '%s': %s\n", folder.string().c_str(),
                     code.message().c_str());
        return 1;
    }
    int failures = 0;
    // This is a global of stb_image_write, so it must be set before the first write.
    stbi_write_png_compression_level = 9;
    for (std::string_view name : rs::GroundPatterns::Names()) {
        const rs::RgbImage image = rs::GroundPatterns::Make(name);
        const std::string path = (folder / ("ground_" + std::string(name) + ".png")).string();
        // Rows are tightly packed RGB: at a width of 256 the stride is 768 bytes, and pixels must
        // hold height times that.
        if (stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                           image.width * 3) == 0) {
            std::fprintf(stderr, "rs_texgen: cannot write '%s'\n", path.c_str());
            // A failed image is counted and the remaining ones are still attempted.
            ++failures;
            continue;
        }
        std::printf("%s %dx%d\n", path.c_str(), image.width, image.height);
    }
    // The count itself is not returned, since 256 failures would wrap to 0 in an 8-bit exit
    // status.
    return failures == 0 ? 0 : 1;
}
