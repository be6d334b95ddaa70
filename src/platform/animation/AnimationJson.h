#pragma once

// Field readers shared by the animation data loaders. Each reader names the field it failed on by its
// path inside the file ("states[2].speed"); the loaders catch AnimationDataError at their top level,
// log it with the file name and return a failure value, so nothing escapes to callers.

#include "platform/core/Math.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace rs::animation_json {

class AnimationDataError : public std::runtime_error {
public:
    AnimationDataError(const std::string& field, const std::string& message)
        : std::runtime_error(field + ": " + message) {}
};

std::string Field(const std::string& parent, const char* key);
std::string Field(const std::string& parent, size_t index);

const nlohmann::json& Require(const nlohmann::json& object, const char* key, const std::string& parent);
const nlohmann::json& RequireArray(const nlohmann::json& object, const char* key, const std::string& parent);
void RequireObject(const nlohmann::json& value, const std::string& field);

float ReadFloat(const nlohmann::json& value, const std::string& field);
int ReadInt(const nlohmann::json& value, const std::string& field);
bool ReadBool(const nlohmann::json& value, const std::string& field);
std::string ReadString(const nlohmann::json& value, const std::string& field);
Vec3 ReadVec3(const nlohmann::json& value, const std::string& field);

// Optional members: the fallback when the key is absent, an error when it has the wrong type.
float ReadFloat(const nlohmann::json& object, const char* key, const std::string& parent, float fallback);
int ReadInt(const nlohmann::json& object, const char* key, const std::string& parent, int fallback);
bool ReadBool(const nlohmann::json& object, const char* key, const std::string& parent, bool fallback);
std::string ReadString(const nlohmann::json& object, const char* key, const std::string& parent,
                       const std::string& fallback);
std::optional<float> ReadOptionalFloat(const nlohmann::json& object, const char* key,
                                       const std::string& parent);

// Parses a whole file; throws AnimationDataError with the parser's position on bad syntax.
nlohmann::json ParseFile(const std::string& path);

} // namespace rs::animation_json
