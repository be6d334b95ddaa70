#pragma once

#include <string>

namespace rs {

// The reference of every registered component type as Markdown (`ringsquad doc`, docs/components.md):
// its one-line description, its fields in registration order with their type, default value and
// accepted values (enumeration names, what a reference must point at), and its bindable operations.
class World;

class ComponentReference {
public:
    // `world` lends template objects to read default values from (see SceneSchema::Defaults).
    static std::string Markdown(World& world);
};

} // namespace rs
