#include "platform/app/ComponentReference.h"

#include "platform/app/SceneSchema.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace rs {
namespace {

using json = nlohmann::json;

std::string Cell(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c == '|') {
            out += "\\|";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// What a value of this schema may be, in words: enumeration names or the schema's description.
std::string Values(const json& schema) {
    if (schema.contains("enum")) {
        std::string names;
        for (const json& name : schema["enum"]) {
            names += names.empty() ? "one of " : ", ";
            names += name.is_string() ? name.get<std::string>() : name.dump();
        }
        return names;
    }
    if (schema.contains("description")) {
        return schema["description"].get<std::string>();
    }
    if (schema.value("type", json()) == "array" && schema.contains("items")) {
        const std::string items = Values(schema["items"]);
        return items.empty() ? "" : "each: " + items;
    }
    return "";
}

// Floats are kept as floats: written as the shortest decimal that reads back as the same float
// (0.7, not 0.699999988079071).
json Tidy(const json& value) {
    if (value.is_number_float()) {
        const auto f = static_cast<float>(value.get<double>());
        if (!std::isfinite(f)) {
            return value;
        }
        char text[32];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, f);
        return ec == std::errc() ? json::parse(std::string(text, end)) : value;
    }
    if (value.is_array() || value.is_object()) {
        json out = value;
        for (auto& item : out) {
            item = Tidy(item);
        }
        return out;
    }
    return value;
}

std::string RangeText(const FieldRange& range) {
    if (!range.Bounded()) {
        return "";
    }
    const auto bound = [](double v) { return Tidy(json(v)).dump(); };
    if (std::isfinite(range.min) && std::isfinite(range.max)) {
        return "accepts " + bound(range.min) + " to " + bound(range.max);
    }
    return std::isfinite(range.min) ? "accepts " + bound(range.min) + " or more"
                                    : "accepts " + bound(range.max) + " or less";
}

std::string ArgumentName(ArgKind kind) {
    return kind == ArgKind::None ? "" : ArgKindName(kind);
}

} // namespace

std::string ComponentReference::Markdown(World& world) {
    std::vector<const ComponentType*> types;
    for (const auto& type : TypeRegistry::Instance().Types()) {
        types.push_back(type.get());
    }
    std::sort(types.begin(), types.end(),
              [](const ComponentType* a, const ComponentType* b) { return a->name < b->name; });

    std::ostringstream out;
    out << "# Component reference\n\n"
        << "Every component type that scene and template files can use, made from the registration beside\n"
        << "each class by `ringsquad doc` (do not edit by hand: run `ringsquad doc docs/components.md`).\n"
        << "A component is written `{\"type\": \"Name\", \"enabled\": true, \"<field>\": value, ...}`; "
           "fields\n"
        << "left out keep the default shown here. `ringsquad schema` writes the matching JSON Schema.\n\n"
        << "Value forms: a `vec3` is `[x, y, z]`; a `vec4` is `[x, y, z, w]`, a colour `[r, g, b]` or\n"
        << "`\"#RRGGBB[AA]\"`; a `rotation` is Euler degrees `[x, y, z]` (applied z, x, y) or a quaternion\n"
        << "`[x, y, z, w]`; an `enum` is written by name; a `reference` is `null`,\n"
        << "`{\"object\": \"Path/In/Scene\"}` or `{\"template\": \"templates/x.json\"}`, optionally with\n"
        << "`\"component\": \"TypeName\"` (inside a template, paths are relative to its root, `\".\"` is "
           "the\n"
        << "root); `callbacks` are `[{\"object\", \"component\", \"operation\", \"argument\"}]` naming an\n"
        << "operation listed below.\n\n";

    out << "## Types\n\n";
    for (const ComponentType* type : types) {
        out << "- [`" << type->name << "`](#" << type->name << ")"
            << (type->description.empty() ? "" : ": " + type->description) << "\n";
    }
    for (const ComponentType* type : types) {
        out << "\n## " << type->name << "\n\n";
        if (!type->description.empty()) {
            out << type->description << "\n\n";
        }
        if (!type->bases.empty()) {
            out << "Based on `" << type->bases.front()->name << "` (its fields and operations are included).";
            out << (type->create ? "\n\n" : " ");
        }
        if (!type->create) {
            out << "Not placed on its own: a base of other types.\n\n";
        }
        const json defaults = SceneSchema::Defaults(*type, world);
        if (type->fields.empty()) {
            out << "No fields.\n";
        } else {
            out << "| field | type | default | what it does | values |\n|---|---|---|---|---|\n";
            for (const FieldInfo& field : type->fields) {
                const json schema = field.schema ? field.schema() : json::object();
                const std::string value =
                    defaults.contains(field.name) ? Tidy(defaults[field.name]).dump() : "";
                std::string values = Values(schema);
                if (const std::string range = RangeText(field.range); !range.empty()) {
                    values = values.empty() ? range : values + "; " + range;
                }
                out << "| `" << field.name << "` | " << Cell(field.typeName) << " | "
                    << (value.empty() ? "" : "`" + Cell(value) + "`") << " | " << Cell(field.description)
                    << " | " << Cell(values) << " |\n";
            }
        }
        if (!type->operations.empty()) {
            out << "\nOperations: ";
            for (size_t i = 0; i < type->operations.size(); ++i) {
                const OperationInfo& op = type->operations[i];
                out << (i ? ", " : "") << "`" << op.name << "(" << ArgumentName(op.arg) << ")`";
            }
            out << "\n";
        }
    }
    return out.str();
}

} // namespace rs
