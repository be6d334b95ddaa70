/*
 * Checked access to parsed JSON for the animation loaders. ParseFile turns a file into a JSON
 * tree; a loader then walks it with the Require and Read functions, passing the path of the parent
 * along, and Field extends that path by a key or an index. A value that breaks a rule ends the
 * walk with an AnimationDataError. The readers come in two forms: one checks a value already at
 * hand, the other looks up a key first and hands a present value to the first form.
 */
#include "platform/animation/AnimationJson.h"

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

#include <cmath>

namespace rs::animation_json {

// An empty parent stands for the root and adds no dot: ("", "speed") gives "speed", ("states[2]",
// "speed") gives "states[2].speed".
std::string Field(const std::string& parent, const char* key) {
    return parent.empty() ? std::string(key) : parent + "." + key;
}

std::string Field(const std::string& parent, size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

void RequireObject(const nlohmann::json& value, const std::string& field) {
    if (!value.is_object()) {
        throw AnimationDataError(field.empty() ? "(root)" : field, "expected an object");
    }
}

// The result refers into `object`, so it must not outlive that tree. A key that is present with
// the value null passes; its type is left to the caller to check.
const nlohmann::json& Require(const nlohmann::json& object, const char* key, const std::string& parent) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw AnimationDataError(Field(parent, key), "missing");
    }
    return *it;
}

const nlohmann::json& RequireArray(const nlohmann::json& object, const char* key, const std::string& parent) {
    const nlohmann::json& value = Require(object, key, parent);
    if (!value.is_array()) {
        throw AnimationDataError(Field(parent, key), "expected an array");
    }
    return value;
}

float ReadFloat(const nlohmann::json& value, const std::string& field) {
    if (!value.is_number()) {
        throw AnimationDataError(field, "expected a number");
    }
    // Being a JSON number is not enough: the conversion may still yield no float, which gets its
    // own message.
    const auto result = JsonText::Float(value);
    if (!result) {
        throw AnimationDataError(field, "not a finite number");
    }
    return *result;
}

int ReadInt(const nlohmann::json& value, const std::string& field) {
    const auto result = JsonText::Int(value);
    // The number must be written as an integer: 3.0 is a floating-point value to the parser and is
    // refused, though it is whole.
    if (!value.is_number_integer() || !result) {
        throw AnimationDataError(field, "expected an integer");
    }
    return *result;
}

bool ReadBool(const nlohmann::json& value, const std::string& field) {
    if (!value.is_boolean()) {
        throw AnimationDataError(field, "expected true or false");
    }
    return value.get<bool>();
}

std::string ReadString(const nlohmann::json& value, const std::string& field) {
    if (!value.is_string()) {
        throw AnimationDataError(field, "expected a string");
    }
    return value.get<std::string>();
}

Vec3 ReadVec3(const nlohmann::json& value, const std::string& field) {
    if (!value.is_array() || value.size() != 3) {
        throw AnimationDataError(field, "expected an array of three numbers");
    }
    Vec3 result{0.0f};
    for (size_t i = 0; i < 3; ++i) {
        // Components are read under their own index, so a string in second place of "offset" is
        // reported as "offset[1]".
        result[static_cast<int>(i)] = ReadFloat(value[i], Field(field, i));
    }
    return result;
}

// Only an absent key gives the fallback. An explicit null is a present value, so it reaches the
// checking overload and throws; the int, bool and string versions below do the same.
float ReadFloat(const nlohmann::json& object, const char* key, const std::string& parent, float fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : ReadFloat(*it, Field(parent, key));
}

int ReadInt(const nlohmann::json& object, const char* key, const std::string& parent, int fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : ReadInt(*it, Field(parent, key));
}

bool ReadBool(const nlohmann::json& object, const char* key, const std::string& parent, bool fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : ReadBool(*it, Field(parent, key));
}

std::string ReadString(const nlohmann::json& object, const char* key, const std::string& parent,
                       const std::string& fallback) {
    auto it = object.find(key);
    return it == object.end() ? fallback : ReadString(*it, Field(parent, key));
}

std::optional<float> ReadOptionalFloat(const nlohmann::json& object, const char* key,
                                       const std::string& parent) {
    auto it = object.find(key);
    // Unlike the fallback readers, null counts as absent here, so a file can spell out that there
    // is no value.
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    return ReadFloat(*it, Field(parent, key));
}

nlohmann::json ParseFile(const std::string& path) {
    std::string error;
    const auto text = Assets::ReadText(path, error);
    if (!text) {
        // No field exists yet at this stage, so a name in parentheses takes the place of the path,
        // here and for syntax errors.
        throw AnimationDataError("(file)", error);
    }
    auto result = JsonText::Parse(*text, error);
    if (!result) {
        throw AnimationDataError("(syntax)", error);
    }
    // Moves the tree out of the local result instead of copying the whole document.
    return std::move(*result);
}

} // namespace rs::animation_json
