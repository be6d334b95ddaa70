#pragma once

#include <nlohmann/json.hpp>

namespace rs {

struct ComponentType;
struct ProjectSettings;
class World;

// The JSON Schema (draft 2020-12) of scene and template files, made from the component registration
// and the project's tags and layers, so that an editor can validate and complete them
// (`ringsquad schema`). A scene file is {"objects": [...]}; a template file is one object.
class SceneSchema {
public:
    // `world` lends a never-awake template object to read each type's default values from.
    static nlohmann::json Build(const ProjectSettings& project, World& world);

    // The value each registered field of `type` has on a freshly made component, by field name
    // (empty for types that cannot be made on their own). The component is made on a template
    // object of `world`, which never wakes, and removed again at the next end of frame.
    static nlohmann::json Defaults(const ComponentType& type, World& world);
};

} // namespace rs
