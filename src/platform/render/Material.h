#pragma once

#include "platform/core/Math.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// Surface data of drawn objects. In a material file (JSON object, every field optional):
//   "color":    [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"   (default white)
//   "emissive": colour as above, alpha ignored; added after lighting             (default black)
//   "texture":  image path relative to the material file's folder; multiplies the colour
//   "rim":      strength of the rim light, >= 0                                  (default 1)
//   "worldTiling": metres per repeat of the texture laid flat on the world's x-z plane, so that
//               grounds of any size show the pattern at one scale; 0 uses the mesh's UVs (default 0)
// Unknown fields are errors. Materials that differ only in colour are drawn as one (RenderSystem's
// look key lists every other field: a field added here joins that key).
class Material {
public:
    std::string name;
    Vec4 color{1.0f};
    Vec3 emissive{0.0f};
    std::string texturePath; // resolved path, "" for none
    float rim = 1.0f;
    float worldTiling = 0.0f;

    // Logs an error naming the file (and the field) and returns nothing on bad data.
    static std::optional<Material> LoadFile(const std::string& path);
    // `source` names the data in errors; relative texture paths are taken from `baseFolder`.
    static std::optional<Material> FromJson(const nlohmann::json& data, std::string_view source,
                                            std::string_view baseFolder = "");
};

} // namespace rs
