/*
 * Builds one JSON Schema from the registered component types and the project's tags and layers.
 * Build walks the types by name and gives each a "Fields." definition for overrides and, if it can
 * be created, a "Component." definition for component lists. Both come from FieldsSchema, which
 * asks Defaults for the default values; Defaults reads them from a real component made in the
 * world for that purpose. The definitions refer to each other by "$ref", so the names used as keys
 * and in references must stay in step.
 */
#include "platform/app/SceneSchema.h"

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rs {
namespace {

using json = nlohmann::json;

// Sorting by name makes the output independent of the order of registration. The pointers are
// borrowed from the registry, which keeps ownership of the types.
std::vector<const ComponentType*> SortedTypes() {
    std::vector<const ComponentType*> types;
    for (const auto& type : TypeRegistry::Instance().Types()) {
        types.push_back(type.get());
    }
    std::sort(types.begin(), types.end(),
              [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });
    return types;
}

// The fields of `type` as schema properties; `withType` adds the "type" key of a component entry.
json FieldsSchema(const ComponentType& type, bool withType, World& world) {
    const json defaults = SceneSchema::Defaults(type, world);
    json properties = json::object();
    if (withType) {
        properties["type"] = {{"const", type.name}};
    }
    // Has to be listed although it is not taken from the registered fields, because
    // additionalProperties below rejects every name that is not a property.
    properties["enabled"] = {{"type", "boolean"}, {"default", true}};
    for (const FieldInfo& field : type.fields) {
        // A field without a schema function starts from an empty schema, which accepts any value.
        json schema = field.schema ? field.schema() : json::object();
        // Types that cannot be created have no defaults to read, so their fields are described
        // without one.
        if (defaults.contains(field.name)) {
            schema["default"] = defaults[field.name];
        }
        if (!field.description.empty()) {
            // Editors show this on hover; the value's own form, when the schema says one, follows.
            schema["description"] =
                schema.contains("description")
                    ? field.description + " Value: " + schema["description"].get<std::string>()
                    : field.description;
        }
        properties[field.name] = std::move(schema);
    }
    json result = {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
    if (!type.description.empty()) {
        result["description"] = type.description;
    }
    if (withType) {
        result["required"] = {"type"};
    }
    return result;
}

// Puts a backslash before each character with a meaning in regular expressions: "A.B" becomes
// "A\.B", whose dot matches only a dot.
std::string RegexEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

json SceneSchema::Defaults(const ComponentType& type, World& world) {
    json defaults = json::object();
    if (!type.create) {
        return defaults;
    }
    GameObject& holder = world.CreateTemplateObject("Defaults of " + type.name, nullptr);
    // If no component can be added the result stays empty; the holder is destroyed in both cases,
    // and only after the values have been read.
    if (const Component* fresh = holder.AddComponent(type)) {
        for (const FieldInfo& field : type.fields) {
            defaults[field.name] = field.write(*fresh);
        }
    }
    world.Destroy(&holder);
    return defaults;
}

json SceneSchema::Build(const ProjectSettings& project, World& world) {
    json defs = json::object();
    json placeable = json::array();
    json dispatch = json::array();
    json overrideKeys = json::object();
    for (const ComponentType* type : SortedTypes()) {
        if (type->create) {
            placeable.push_back(type->name);
            defs["Component." + type->name] = FieldsSchema(*type, true, world);
            // Adds one rule per type: if "type" is this name, the entry must fit this type's
            // definition. An entry therefore gets the errors of its own type and not those of all
            // the others.
            dispatch.push_back({{"if", {{"properties", {{"type", {{"const", type->name}}}}}}},
                                {"then", {{"$ref", "#/$defs/Component." + type->name}}}});
        }
        // Overrides name a component by its type (or a base type), optionally behind a child path.
        defs["Fields." + type->name] = FieldsSchema(*type, false, world);
        // The optional group takes a child path up to a colon, so both "Weapon" and
        // "Body/Gun:Weapon" match the type "Weapon". The anchors keep "BigWeapon" from matching
        // it.
        overrideKeys["^(.+:)?" + RegexEscape(type->name) + "$"] = {{"$ref", "#/$defs/Fields." + type->name}};
    }

    json tags = json::array();
    for (const std::string& tag : project.tags) {
        tags.push_back(tag);
    }
    json layers = json::array();
    for (const std::string& layer : project.layers) {
        // A layer without a name cannot be offered by name, but the integer form below still
        // reaches it by its index.
        if (!layer.empty()) {
            layers.push_back(layer);
        }
    }

    const json vec3 = FieldSchema<Vec3>();
    json layerSchema;
    layerSchema["anyOf"] =
        json::array({json{{"enum", layers}}, json{{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}});
    // Layer masks name layers through this definition.
    defs["layerName"] = {{"enum", layers}};
    // An unknown type name satisfies none of the dispatch conditions, so the enum is what rejects
    // it. "type" must be required because `properties` ignores an absent key, and every condition
    // would then hold at once.
    defs["component"] = {{"type", "object"},
                         {"required", {"type"}},
                         {"properties", {{"type", {{"enum", placeable}}}}},
                         {"allOf", dispatch}};
    // "children" refers back to this definition, so objects nest to any depth under the same
    // rules. Under "overrides", a key that fits none of the type patterns is an error.
    defs["object"] = {
        {"type", "object"},
        {"description", "an object, or a use of a template (\"template\") with overrides"},
        {"properties",
         {{"name", {{"type", "string"}}},
          {"tag", {{"enum", tags}}},
          {"layer", layerSchema},
          {"active", {{"type", "boolean"}, {"default", true}}},
          {"position", vec3},
          {"rotation", FieldSchema<Quat>()},
          {"scale", vec3},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
          {"template",
           {{"type", "string"}, {"description", "a template file, e.g. \"templates/bots/GunBot.json\""}}},
          {"model",
           {{"type", "string"},
            {"description",
             "a glTF model whose node tree becomes the object's children, e.g. \"models/fighter_1.glb\""}}},
          {"overrides",
           {{"type", "object"},
            {"description", "field values by \"TypeName\" or \"Child/Path:TypeName\""},
            {"patternProperties", overrideKeys},
            {"additionalProperties", false}}},
          {"comment", {{"type", "string"}}}}},
        {"additionalProperties", false}};
    defs["scene"] = {{"type", "object"},
                     {"properties",
                      {{"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
                       {"comment", {{"type", "string"}}}}},
                     {"required", {"objects"}},
                     {"additionalProperties", false}};

    // The presence of "objects" decides which definition applies. Choosing with if/else, and not
    // with a list of alternatives, gives errors for the one form the file has.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Ringsquad scene or template"},
            {"description", "A scene file is {\"objects\": [...]}; a template file is one object."},
            {"if", {{"type", "object"}, {"required", {"objects"}}}},
            {"then", {{"$ref", "#/$defs/scene"}}},
            {"else", {{"$ref", "#/$defs/object"}}},
            {"$defs", defs}};
}

} // namespace rs
