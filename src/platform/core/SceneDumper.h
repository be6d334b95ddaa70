#pragma once

#include <nlohmann/json.hpp>

namespace rs {

class World;
class GameObject;

// The live scene as JSON: every object (depth first, file order) with path, tag, layer, active flags,
// world position and rotation, and every component's registered fields.
class SceneDumper {
public:
    static nlohmann::json Dump(const World& world);
    static nlohmann::json DumpObject(const GameObject& object);
};

} // namespace rs
