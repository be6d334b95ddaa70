/*
 * Turns material JSON into a Material, from a file or from data already parsed. LoadFile reads and
 * parses the text, then passes it to FromJson with the file's own folder as the base for relative
 * texture paths. FromJson starts from the defaults and overwrites what the object names. The first
 * bad field logs an error and drops the whole material, so a caller gets a complete one or
 * nothing.
 */
#include "platform/render/Material.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// Accepts a hex string or an array of 3 or 4 numbers; other input gives nothing, and the caller
// words the error.
std::optional<Vec4> ParseColor(const nlohmann::json& value) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return std::nullopt;
        }
        Vec4 c{1.0f};
        // Each pass reads one channel from two hex digits: "#FF8000" gives 255, 128 and 0, stored
        // as 1, about 0.502 and 0. Its seven characters end the loop before the fourth channel, so
        // alpha keeps its 1.
        for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            const std::string byte = text.substr(1 + i * 2, 2);
            char* end = nullptr;
            const long v = std::strtol(byte.c_str(), &end, 16);
            // strtol stops at the first character that is no hex digit, so "1G" ends one short and
            // is refused.
            if (end != byte.c_str() + 2) {
                return std::nullopt;
            }
            c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
        }
        return c;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        Vec4 c{1.0f};
        for (size_t i = 0; i < value.size(); ++i) {
            const auto f = JsonText::Float(value[i]);
            if (!f) {
                return std::nullopt;
            }
            // Array numbers are stored as given, neither divided by 255 nor clamped.
            c[static_cast<int>(i)] = *f;
        }
        return c;
    }
    return std::nullopt;
}

} // namespace

std::optional<Material> Material::FromJson(const nlohmann::json& data, std::string_view source,
                                           std::string_view baseFolder) {
    const std::string where(source);
    if (!data.is_object()) {
        Log::Error("Material '" + where + "': expected a JSON object");
        return std::nullopt;
    }
    Material material;
    // The name is the source without folder and extension: "materials/red.json" becomes "red".
    material.name = std::filesystem::path(where).stem().string();
    for (const auto& [key, value] : data.items()) {
        if (key == "color" || key == "emissive") {
            const std::optional<Vec4> c = ParseColor(value);
            if (!c) {
                Log::Error("Material '" + where + "', field '" + key +
                           "': expected [r, g, b(, a)] numbers or \"#RRGGBB(AA)\"");
                return std::nullopt;
            }
            if (key == "color") {
                material.color = *c;
            } else {
                material.emissive = Vec3{*c};
            }
        } else if (key == "texture") {
            if (!value.is_string()) {
                Log::Error("Material '" + where + "', field 'texture': expected a path string");
                return std::nullopt;
            }
            if (const std::string problem =
                    Assets::PathProblemFrom(std::string(baseFolder), value.get<std::string>());
                !problem.empty()) {
                Log::Error("Material '" + where + "', field 'texture': " + problem);
                return std::nullopt;
            }
            const std::filesystem::path p(value.get<std::string>());
            // An empty path stays empty, since joining it would yield the base folder itself.
            // Otherwise "../textures/a.png" under "materials" becomes "textures/a.png", so
            // different spellings of one path end up equal.
            material.texturePath = p.empty() ? std::string()
                                             : (p.is_absolute() ? p : std::filesystem::path(baseFolder) / p)
                                                   .lexically_normal()
                                                   .string();
        } else if (key == "rim") {
            const auto rim = JsonText::Float(value);
            // The negated >= also refuses a NaN, which a plain "< 0" test would let through.
            if (!rim || !(*rim >= 0.0f)) {
                Log::Error("Material '" + where + "', field 'rim': expected a number >= 0");
                return std::nullopt;
            }
            material.rim = *rim;
        } else if (key == "worldTiling") {
            const auto tiling = JsonText::Float(value);
            if (!tiling || !(*tiling >= 0.0f)) {
                Log::Error("Material '" + where + "', field 'worldTiling': expected a number >= 0");
                return std::nullopt;
            }
            material.worldTiling = *tiling;
        } else {
            Log::Error("Material '" + where + "': unknown field '" + key + "'");
            return std::nullopt;
        }
    }
    return material;
}

std::optional<Material> Material::LoadFile(const std::string& path) {
    std::string error;
    const auto text = Assets::ReadText(path, error);
    if (!text) {
        Log::Error("Material '" + path + "': " + error);
        return std::nullopt;
    }
    const auto data = JsonText::Parse(*text, error);
    if (!data) {
        Log::Error("Material '" + path + "': " + error);
        return std::nullopt;
    }
    return FromJson(*data, path, std::filesystem::path(path).parent_path().string());
}

} // namespace rs
