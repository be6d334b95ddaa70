/*
 * Turns parsed JSON into live objects, depth first. BuildScene walks the top-level list and calls
 * Build for each entry; Build makes the object empty or as a copy of a template, applies its
 * common keys, model, components and overrides in that order, then calls itself for the children.
 * Problems do not stop the walk: they are added to the LoadContext, which also carries the current
 * object path, field and JSON pointer so that messages can say where they belong. Those three are
 * shared by the nested calls, so each level has to put back what it changes.
 */
#include "platform/core/ObjectBuilder.h"

#include "platform/core/Assets.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rs {
namespace {

// Build checks every key of an object against this list, so a key that Build or ApplyCommon learns
// to read must be added here too, or files using it get an "unknown key" error. "comment" is
// accepted and then ignored.
bool IsObjectKey(const std::string& key) {
    static const char* const keys[] = {"name",      "tag",     "layer",      "active",   "position",
                                       "rotation",  "scale",   "components", "children", "template",
                                       "overrides", "comment", "model"};
    for (const char* k : keys) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

// Restores the context's object path and field when a nested build returns.
struct PathScope {
    LoadContext& ctx;
    std::string savedPath;
    std::string savedField;
    PathScope(LoadContext& c, const std::string& path)
        : ctx(c), savedPath(c.objectPath), savedField(c.field) {
        ctx.objectPath = path;
        ctx.field.clear();
    }
    ~PathScope() {
        ctx.objectPath = savedPath;
        ctx.field = savedField;
    }
};

// Levels of a built tree: 1 for an object without children.
int TreeHeight(const Transform& root) {
    int height = 0;
    std::vector<std::pair<const Transform*, int>> open{{&root, 1}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* child : t->children()) {
            open.emplace_back(child, level + 1);
        }
    }
    return height;
}

// Ties the count to a scope, so every way out of Build, early returns included, lowers it again.
struct NestingScope {
    int& count;
    explicit NestingScope(int& c) : count(c) { ++count; }
    ~NestingScope() { --count; }
};

// One expander serves all builders. It is created on the first call, so it can be installed before
// any builder exists, and it stays empty until SetModelExpander fills it.
ObjectBuilder::ModelExpander& Expander() {
    static ObjectBuilder::ModelExpander expander;
    return expander;
}

} // namespace

void ObjectBuilder::SetModelExpander(ModelExpander expander) {
    Expander() = std::move(expander);
}

ObjectBuilder::ObjectBuilder(World& world, TemplateLibrary& templates, const ProjectSettings& project)
    : world_(world), templates_(templates), project_(project) {}

// A null return leaves its reasons in ctx. A non-null one does not mean the data was free of
// errors, because bad fields, components and children are reported and passed over while the
// object is kept.
GameObject* ObjectBuilder::Build(const nlohmann::json& spec, Transform* parent, LoadContext& ctx,
                                 bool asTemplate) {
    if (!spec.is_object()) {
        ctx.Error("an object must be a JSON object, found " + detail::JsonKindName(spec));
        return nullptr;
    }
    // Errors of the object's own keys name the object: its path is known once it is made, and an
    // object that cannot be made reports them under the name the file gives it.
    std::vector<std::string> keyErrors;
    for (const auto& [key, value] : spec.items()) {
        if (!IsObjectKey(key)) {
            keyErrors.push_back("unknown key \"" + key + "\"");
        }
    }
    if (spec.contains("name") && !spec["name"].is_string()) {
        keyErrors.push_back("\"name\" must be a string");
    }
    // Reports the collected key errors under the given path and then empties the list, so they
    // appear once. The scope puts the caller's path back afterwards.
    const auto reportKeyErrors = [&ctx, &keyErrors](const std::string& path) {
        if (keyErrors.empty()) {
            return;
        }
        PathScope keyScope(ctx, path);
        for (const std::string& e : keyErrors) {
            ctx.Error(e);
        }
        keyErrors.clear();
    };
    // Common exit for an object that was not made: it builds the path from the name in the file,
    // or "GameObject" when there is no usable one, since there is no object to ask.
    const auto unmade = [&]() -> GameObject* {
        const std::string name = spec.contains("name") && spec["name"].is_string()
                                     ? spec["name"].get<std::string>()
                                     : std::string("GameObject");
        reportKeyErrors(parent ? ctx.objectPath + "/" + name : name);
        return nullptr;
    };
    // The level this object would have in its tree: 1 for a root.
    int level = 1;
    // Counts the ancestors through the parent links, so levels that came from a template copy or a
    // model count as well as those nested in this file.
    for (const Transform* t = parent; t; t = t->parent()) {
        ++level;
    }
    const std::string tooDeep = "objects nested deeper than " + std::to_string(kMaxDepth) +
                                " levels (children and templates together)";
    if (level > kMaxDepth) {
        ctx.Error(tooDeep);
        return unmade();
    }
    // Separate from the level check because a template's root can start again at level 1 while the
    // calls below it are still on the stack. The test comes before the increment, so at most
    // kMaxBuildNesting calls of one builder are past this point at once.
    if (nesting_ >= kMaxBuildNesting) {
        ctx.Error("templates used inside templates more than " + std::to_string(kMaxBuildNesting) +
                  " objects deep");
        return unmade();
    }
    const NestingScope nestingScope(nesting_);
    GameObject* object = nullptr;
    if (spec.contains("template")) {
        if (!spec["template"].is_string()) {
            ctx.Error("\"template\" must be a file name");
            return unmade();
        }
        const std::string path = spec["template"].get<std::string>();
        if (const std::string problem = Assets::PathProblem(path); !problem.empty()) {
            ctx.Error("\"template\": " + problem);
            return nullptr;
        }
        GameObject* source = templates_.Load(path, ctx);
        if (!source) {
            return unmade();
        }
        // The template's root takes this object's level, hence the minus 1. At level 63 a template
        // 2 levels high ends at 62 + 2 = 64 and fits, while one 3 levels high ends at 65 and is
        // refused. Testing before the copy means there is nothing to take back out of the world.
        if (level - 1 + TreeHeight(source->transform()) > kMaxDepth) {
            ctx.Error(tooDeep + ": template \"" + path + "\" is " +
                      std::to_string(TreeHeight(source->transform())) + " levels deep");
            return unmade();
        }
        object = world_.CopyForLoad(*source, parent, asTemplate);
        // The new name has to be set before the path is put together below, so that messages show
        // the name from this file and not the template's.
        if (spec.contains("name") && spec["name"].is_string()) {
            object->name = spec["name"].get<std::string>();
        }
    } else {
        const std::string name = spec.contains("name") && spec["name"].is_string()
                                     ? spec["name"].get<std::string>()
                                     : "GameObject";
        object = &world_.CreateForLoad(name, parent, asTemplate);
    }
    // Must be computed before the scope replaces ctx.objectPath, which at this point still holds
    // the parent's path. Nested Build calls extend the path set here in the same way.
    const std::string path = parent ? ctx.objectPath + "/" + object->name : object->name;
    PathScope scope(ctx, path);
    reportKeyErrors(path);
    if (ctx.origins) {
        ctx.origins->emplace_back(object, ctx.pointer);
    }
    ApplyCommon(spec, *object, ctx);
    // The expander adds nodes under the object, so it runs before the overrides, whose child paths
    // may name those nodes.
    if (spec.contains("model")) {
        ctx.field = "model";
        if (!spec["model"].is_string()) {
            ctx.Error("expected a model file name");
        } else if (!Expander()) {
            ctx.Error("models cannot be loaded in this program");
        } else {
            Expander()(spec["model"].get<std::string>(), *object, asTemplate, ctx);
        }
        ctx.field.clear();
    }
    if (spec.contains("components")) {
        AddComponents(spec["components"], *object, ctx);
    }
    // Runs after the components, so an override can also reach a component added just above.
    // Objects from the "children" list do not exist yet, so override paths cannot lead to them.
    if (spec.contains("overrides")) {
        ApplyOverrides(spec["overrides"], *object, ctx);
    }
    if (spec.contains("children")) {
        const auto& children = spec["children"];
        if (!children.is_array()) {
            ctx.Error("\"children\" must be a list of objects");
        } else {
            // Each child overwrites ctx.pointer, so the base is kept in a local copy. With base
            // "/objects/2" the second child gets "/objects/2/children/1", and its own children
            // extend that.
            const std::string pointer = ctx.pointer;
            for (size_t i = 0; i < children.size(); ++i) {
                ctx.pointer = pointer + "/children/" + std::to_string(i);
                // The result is not needed: the child is attached through the parent argument, and
                // a child that could not be made has left its errors in ctx while its siblings go
                // on.
                Build(children[i], &object->transform(), ctx, asTemplate);
            }
            ctx.pointer = pointer;
        }
    }
    return object;
}

// Each key is optional and handled on its own. An absent or rejected value leaves the object as it
// was, which means the defaults for a new object and the template's values for a copy.
void ObjectBuilder::ApplyCommon(const nlohmann::json& spec, GameObject& object, LoadContext& ctx) {
    if (spec.contains("tag")) {
        ctx.field = "tag";
        if (!spec["tag"].is_string()) {
            ctx.Error("expected a tag name");
        } else if (!project_.HasTag(spec["tag"].get<std::string>())) {
            ctx.Error("unknown tag \"" + spec["tag"].get<std::string>() +
                      "\" (tags are listed in project.json)");
        } else {
            object.SetTag(spec["tag"].get<std::string>());
        }
    }
    if (spec.contains("layer")) {
        ctx.field = "layer";
        const auto& layer = spec["layer"];
        if (layer.is_string()) {
            const int index = project_.LayerIndex(layer.get<std::string>());
            if (index < 0) {
                ctx.Error("unknown layer \"" + layer.get<std::string>() + "\"");
            } else {
                object.SetLayer(index);
            }
        } else if (const auto n = JsonText::Int(layer);
                   layer.is_number_integer() && n && *n >= 0 && *n < 32) {
            object.SetLayer(*n);
        } else {
            ctx.Error("expected a layer name or a number 0 to 31");
        }
    }
    if (spec.contains("active")) {
        ctx.field = "active";
        bool active = true;
        if (FieldCodec<bool>::Read(spec["active"], active, ctx)) {
            object.SetActive(active);
        }
    }
    Transform& t = object.transform();
    if (spec.contains("position")) {
        ctx.field = "position";
        Vec3 p = t.localPosition();
        if (FieldCodec<Vec3>::Read(spec["position"], p, ctx)) {
            t.SetLocalPosition(p);
        }
    }
    if (spec.contains("rotation")) {
        ctx.field = "rotation";
        Quat r = t.localRotation();
        if (FieldCodec<Quat>::Read(spec["rotation"], r, ctx)) {
            t.SetLocalRotation(r);
        }
    }
    if (spec.contains("scale")) {
        ctx.field = "scale";
        Vec3 s = t.localScale();
        // A plain number is taken as a uniform scale; anything else must read as a vector.
        if (spec["scale"].is_number()) {
            float uniform = 1.0f;
            if (FieldCodec<float>::Read(spec["scale"], uniform, ctx)) {
                t.SetLocalScale(Vec3{uniform});
            }
        } else if (FieldCodec<Vec3>::Read(spec["scale"], s, ctx)) {
            t.SetLocalScale(s);
        }
    }
    // Without this, later errors about components or children would still carry the last field
    // name set here.
    ctx.field.clear();
}

void ObjectBuilder::AddComponents(const nlohmann::json& list, GameObject& object, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.Error("\"components\" must be a list");
        return;
    }
    // A faulty entry is reported and skipped, so the rest of the list still gets built. Messages
    // give the zero-based position when there is no type name to show.
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& spec = list[i];
        ctx.field.clear();
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
            ctx.Error("component " + std::to_string(i) + " needs a \"type\"");
            continue;
        }
        const std::string typeName = spec["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::Instance().Find(typeName);
        if (!type) {
            ctx.Error("unknown component type \"" + typeName + "\"");
            continue;
        }
        // A type can be registered without a create function; it is known by name but cannot be
        // listed here.
        if (!type->create) {
            ctx.Error("component type \"" + typeName + "\" cannot be placed on its own");
            continue;
        }
        Component* component = object.AddComponent(*type);
        ApplyFields(spec, *component, ctx, false);
    }
}

// Shared by component entries and overrides. The JSON library keeps object keys sorted, so fields
// are applied in key order, not in the order of the file: "color" is read before "size" wherever
// they stand.
void ObjectBuilder::ApplyFields(const nlohmann::json& fields, Component& component, LoadContext& ctx,
                                bool isOverride) {
    const ComponentType& type = *component.Type();
    if (!fields.is_object()) {
        ctx.Error("fields of " + type.name + " must be an object");
        return;
    }
    for (const auto& [key, value] : fields.items()) {
        // In a component entry "type" has already chosen the component. In an override the type
        // comes from the entry's key, so "type" is looked up like any other field there.
        if (key == "type" && !isOverride) {
            continue;
        }
        ctx.field = type.name + "." + key;
        // Tested before the field lookup because it goes through SetEnabled and needs no
        // registered field of that name.
        if (key == "enabled") {
            bool enabled = true;
            if (FieldCodec<bool>::Read(value, enabled, ctx)) {
                component.SetEnabled(enabled);
            }
            continue;
        }
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            ctx.Error("unknown field");
            continue;
        }
        field->read(component, value, ctx);
    }
    ctx.field.clear();
}

void ObjectBuilder::ApplyOverrides(const nlohmann::json& overrides, GameObject& object, LoadContext& ctx) {
    if (!overrides.is_object()) {
        ctx.Error("\"overrides\" must be an object of \"TypeName\" or \"Child/Path:TypeName\" entries");
        return;
    }
    for (const auto& [key, fields] : overrides.items()) {
        // The last colon divides path from type: "Arm/Hand:Light" gives the child path "Arm/Hand"
        // and the type "Light". With no colon, or with nothing in front of it, the override
        // applies to the object itself.
        const size_t colon = key.rfind(':');
        const std::string childPath = colon == std::string::npos ? std::string() : key.substr(0, colon);
        const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
        GameObject* target = &object;
        if (!childPath.empty()) {
            Transform* found = object.transform().Find(childPath);
            if (!found) {
                ctx.field = "overrides." + key;
                ctx.Error("the template has no child \"" + childPath + "\"");
                continue;
            }
            target = &found->gameObject();
        }
        Component* component = detail::FindComponentByTypeName(*target, typeName);
        if (!component) {
            ctx.field = "overrides." + key;
            ctx.Error("no component " + typeName + " on \"" + target->Path() + "\"");
            continue;
        }
        ApplyFields(fields, *component, ctx, true);
    }
    ctx.field.clear();
}

// Only a malformed document stops the build at once. Otherwise the result is false if ctx holds
// any error, and roots still receives each top-level object that could be made.
bool ObjectBuilder::BuildScene(const nlohmann::json& document, std::vector<GameObject*>& roots,
                               LoadContext& ctx) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        ctx.Error("a scene is {\"objects\": [ ... ]}");
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "objects" && key != "comment") {
            ctx.Error("unknown key \"" + key + "\" in the scene");
        }
    }
    // Points the context at the caller's list while objects are built and fixups run. It is reset
    // before returning because the list belongs to the caller and may not outlive the context.
    ctx.sceneRoots = &roots;
    const auto& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        ctx.pointer = "/objects/" + std::to_string(i);
        if (GameObject* object = Build(objects[i], nullptr, ctx, false)) {
            roots.push_back(object);
        }
    }
    ctx.pointer.clear();
    ctx.objectPath.clear();
    ctx.field.clear();
    // Has to wait until all objects are built, so that a reference can name an object that stands
    // later in the file. Path, pointer and field are cleared first, so they do not still name the
    // last object.
    ctx.RunFixups();
    ctx.sceneRoots = nullptr;
    return !ctx.HasErrors();
}

} // namespace rs
