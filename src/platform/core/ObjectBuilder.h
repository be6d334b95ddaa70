#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rs {

class Component;
class GameObject;
class LoadContext;
class TemplateLibrary;
class Transform;
class World;
struct ProjectSettings;

// Builds object trees from scene and template data. An object is
//   {"name", "tag", "layer", "active", "position", "rotation", "scale",
//    "components": [{"type": "TypeName", "enabled": true, "<field>": value, ...}],
//    "children": [object, ...]}
// or a template use
//   {"template": "templates/x.json", "name", "active", "position", ..., "children": [...],
//    "components": [...extra...], "overrides": {"TypeName": {...}, "Child/Path:TypeName": {...}}}
// Placement values are local to the parent; rotations are Euler degrees. An object may also name a
// model file ("model": "models/x.glb"): the model's node tree is built as its children (before the
// object's own components and children, so paths into the model resolve) by the expander that the
// render module installs.
class ObjectBuilder {
public:
    // Objects nest at most this deep, counting the levels that a template (and the templates used inside
    // it) brings along; deeper data is an error of the object that would go too deep.
    static constexpr int kMaxDepth = 64;
    // Objects being built one inside the other at once, across templates that load templates: a bound
    // on the loader's own stack, whatever the files hold.
    static constexpr int kMaxBuildNesting = 512;

    using ModelExpander =
        std::function<void(const std::string& path, GameObject& object, bool asTemplate, LoadContext& ctx)>;
    static void SetModelExpander(ModelExpander expander);

    ObjectBuilder(World& world, TemplateLibrary& templates, const ProjectSettings& project);

    // Builds one object (and its subtree). Objects do not wake here. Returns nullptr (errors in ctx)
    // when the object could not be made at all; field errors leave the object with defaults.
    GameObject* Build(const nlohmann::json& spec, Transform* parent, LoadContext& ctx, bool asTemplate);

    // Builds every object of a scene document {"objects": [...]} in file order. References are
    // resolved before it returns; nothing is woken.
    bool BuildScene(const nlohmann::json& document, std::vector<GameObject*>& roots, LoadContext& ctx);

    const ProjectSettings& Project() const { return project_; }

private:
    void ApplyCommon(const nlohmann::json& spec, GameObject& object, LoadContext& ctx);
    void AddComponents(const nlohmann::json& list, GameObject& object, LoadContext& ctx);
    void ApplyFields(const nlohmann::json& fields, Component& component, LoadContext& ctx, bool isOverride);
    void ApplyOverrides(const nlohmann::json& overrides, GameObject& object, LoadContext& ctx);

    World& world_;
    TemplateLibrary& templates_;
    const ProjectSettings& project_;
    int nesting_ = 0; // Build calls under way, one inside the other
};

} // namespace rs
