/*
 * Reads JSON field values into floats, colours, rotations and object references, and supplies the
 * matching schemas and the written form of rotations and references. Readers return false after
 * putting an error into the LoadContext, which carries the object path and field that the error
 * belongs to. Number readers fill the caller's value only once the whole input has passed. A
 * reference to a template is resolved at once, while one to a scene object is checked for shape
 * and queued on the context, so its path is looked up later.
 */
#include "platform/core/FieldCodec.h"

#include "platform/core/RefCodec.h"
#include "platform/core/TemplateLibrary.h"

#include <cstdlib>

namespace rs {
namespace detail {

// The phrases carry their article so that callers can append them straight after "found ". All
// three number kinds share one phrase, since the readers that reject a number do so whatever its
// storage.
std::string JsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "a number";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

// Needs `out` to point at `count` adjacent floats, with `count` at most 4, the size of the local
// buffer. Entries are collected there first, so a bad third entry leaves the first two of `out`
// untouched.
bool ReadFloats(const nlohmann::json& j, float* out, size_t count, const char* typeName, LoadContext& ctx) {
    if (!j.is_array() || j.size() != count) {
        ctx.Error(std::string("expected ") + typeName + ", found " + JsonKindName(j));
        return false;
    }
    float values[4] = {};
    for (size_t i = 0; i < count && i < 4; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + typeName + " of numbers");
            return false;
        }
        const auto v = JsonText::Float(j[i]);
        if (!v) {
            ctx.Error("number " + j[i].dump() + " out of range");
            return false;
        }
        values[i] = *v;
    }
    for (size_t i = 0; i < count && i < 4; ++i) {
        out[i] = values[i];
    }
    return true;
}

nlohmann::json NumberListSchema(size_t min, size_t max) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min}, {"maxItems", max}};
}

namespace {

// Whole bounds go through int64_t because a double would print with a fraction: 5.0 gives "5",
// while 0.5 stays "0.5". The 1e15 limit keeps the cast well inside the integer's range.
std::string Bound(double value) {
    nlohmann::json j = value;
    if (value == std::trunc(value) && std::abs(value) < 1e15) {
        j = static_cast<int64_t>(value);
    }
    return j.dump();
}

// Both ends are inclusive. With a minimum of 0 and no maximum, -1 is reported as "-1 is out of
// range: expected 0 or more".
bool NumberInRange(const nlohmann::json& j, const FieldRange& range, LoadContext& ctx) {
    if (!j.is_number()) {
        return true; // the field's own reader says what it expected
    }
    const double v = j.get<double>();
    if (v >= range.min && v <= range.max) {
        return true;
    }
    std::string allowed;
    if (std::isfinite(range.min) && std::isfinite(range.max)) {
        allowed = "from " + Bound(range.min) + " to " + Bound(range.max);
    } else if (std::isfinite(range.min)) {
        allowed = Bound(range.min) + " or more";
    } else {
        allowed = Bound(range.max) + " or less";
    }
    ctx.Error(j.dump() + " is out of range: expected " + allowed);
    return false;
}

} // namespace

// An unbounded range accepts everything. Entries that are not numbers pass here too, because
// judging the kind of value is left to the field's reader.
bool InRange(const nlohmann::json& j, const FieldRange& range, LoadContext& ctx) {
    if (!range.Bounded()) {
        return true;
    }
    if (!j.is_array()) {
        return NumberInRange(j, range, ctx);
    }
    bool ok = true;
    // The context's field name is borrowed to point at one entry, such as "sizes[2]", and must be
    // put back afterwards or later errors would carry the wrong name.
    const std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        // The check stands before `&& ok` so that it still runs after a failure, and one load
        // reports every bad entry.
        ok = NumberInRange(j[i], range, ctx) && ok;
    }
    ctx.field = field;
    return ok;
}

// Works on its own copy of the schema. Only a number, or a list whose items are numbers, gains
// bounds; other shapes, such as the "anyOf" of a vec4, come back unchanged.
nlohmann::json BoundedSchema(nlohmann::json schema, const FieldRange& range) {
    if (!range.Bounded()) {
        return schema;
    }
    auto bound = [&range](nlohmann::json& number) {
        if (std::isfinite(range.min)) {
            // Parsing the printed bound keeps whole limits as integers in the schema, so it shows
            // the same text as the range errors.
            number["minimum"] = nlohmann::json::parse(Bound(range.min));
        }
        if (std::isfinite(range.max)) {
            number["maximum"] = nlohmann::json::parse(Bound(range.max));
        }
    };
    const auto isNumber = [](const nlohmann::json& s) {
        return s.is_object() && (s.value("type", nlohmann::json()) == "number" ||
                                 s.value("type", nlohmann::json()) == "integer");
    };
    if (isNumber(schema)) {
        bound(schema);
    } else if (schema.is_object() && schema.contains("items") && isNumber(schema["items"])) {
        bound(schema["items"]);
    }
    return schema;
}

// The first match in component order wins, and null means none matched. The object keeps ownership
// of the result.
Component* FindComponentByTypeName(GameObject& object, const std::string& typeName) {
    // A base type name ("Collider") also finds a derived component.
    for (const auto& c : object.components()) {
        if (c->Type() && c->Type()->IsA(typeName)) {
            return c.get();
        }
    }
    return nullptr;
}

// `assign` stores the target and returns an error text, empty on success. Null input succeeds
// without calling it, so the field keeps its present value. For an "object" reference, true means
// only that the form is right: a missing path or a rejected component is reported when the
// deferred step runs.
bool ReadReference(const nlohmann::json& j, LoadContext& ctx,
                   std::function<std::string(GameObject*, const std::string&)> assign) {
    if (j.is_null()) {
        return true;
    }
    if (!j.is_object()) {
        ctx.Error("expected a reference ({\"object\": path} or {\"template\": file}), found " +
                  JsonKindName(j));
        return false;
    }
    // Every value is proved to be a string here, which the unguarded string reads further down
    // rely on.
    for (const auto& [key, value] : j.items()) {
        if (key != "object" && key != "template" && key != "component") {
            ctx.Error("unknown key \"" + key + "\" in a reference");
            return false;
        }
        if (!value.is_string()) {
            ctx.Error("\"" + key + "\" of a reference must be a string");
            return false;
        }
    }
    const std::string component = j.value("component", "");
    if (!component.empty() && !TypeRegistry::Instance().Find(component)) {
        ctx.Error("unknown component type \"" + component + "\" in a reference");
        return false;
    }
    if (j.contains("template")) {
        const std::string path = j["template"].get<std::string>();
        if (!ctx.templates) {
            ctx.Error("templates cannot be referenced here");
            return false;
        }
        GameObject* root = ctx.templates->Load(path, ctx);
        if (!root) {
            return false; // the library reported why
        }
        const std::string error = assign(root, component);
        if (!error.empty()) {
            ctx.Error(error);
            return false;
        }
        return true;
    }
    if (!j.contains("object")) {
        ctx.Error("a reference needs \"object\" or \"template\"");
        return false;
    }
    const std::string path = j["object"].get<std::string>();
    const std::string objectPath = ctx.objectPath;
    const std::string field = ctx.field;
    LoadContext* context = &ctx;
    // The path and field are copied because the context will have moved on to other fields by the
    // time this runs; they are swapped in for the error messages and then restored. The context
    // itself is held by pointer, so it must outlive the queued step, as must whatever `assign`
    // writes to.
    ctx.Defer([context, path, component, objectPath, field, assign = std::move(assign)] {
        const std::string savedPath = context->objectPath;
        const std::string savedField = context->field;
        context->objectPath = objectPath;
        context->field = field;
        GameObject* target = context->FindObject(path);
        if (!target) {
            context->Error("no object at path \"" + path + "\"");
        } else {
            const std::string error = assign(target, component);
            if (!error.empty()) {
                context->Error(error);
            }
        }
        context->objectPath = savedPath;
        context->field = savedField;
    });
    return true;
}

// Null, the object form and the template form are the alternatives. As each forbids extra
// properties, a value holding both "object" and "template" matches neither.
nlohmann::json ReferenceSchema(const std::string& target) {
    const nlohmann::json component = {{"type", "string"}};
    const nlohmann::json toObject = {
        {"type", "object"},
        {"properties", {{"object", {{"type", "string"}}}, {"component", component}}},
        {"required", {"object"}},
        {"additionalProperties", false}};
    const nlohmann::json toTemplate = {
        {"type", "object"},
        {"properties", {{"template", {{"type", "string"}}}, {"component", component}}},
        {"required", {"template"}},
        {"additionalProperties", false}};
    return {{"anyOf", {{{"type", "null"}}, toObject, toTemplate}},
            {"description", "a reference to " + target}};
}

// `object` must not be null, though `component` may be. The topmost ancestor decides the form: a
// template root with a file path gives "template", plus "object" when the target lies below that
// root; anything else is named by its own path.
nlohmann::json WriteReference(const GameObject* object, const Component* component) {
    nlohmann::json j;
    const GameObject* root = &const_cast<GameObject*>(object)->transform().root().gameObject();
    if (root->IsTemplate() && !root->TemplatePath().empty()) {
        j["template"] = root->TemplatePath();
        if (root != object) {
            j["object"] = object->Path();
        }
    } else {
        j["object"] = object->Path();
    }
    if (component && component->Type()) {
        j["component"] = component->Type()->name;
    }
    return j;
}

} // namespace detail

namespace {
// `out` is set only on success. "#FF8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0, with alpha 1
// because the text has 7 characters rather than 9.
bool ParseHexColour(const std::string& text, Vec4& out) {
    if (text.size() != 7 && text.size() != 9) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    for (size_t i = 1; i < text.size(); ++i) {
        // The cast matters because isxdigit is undefined for negative char values. Checking each
        // digit first also keeps out the spaces and signs that strtoul would accept.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    auto channel = [&](size_t at) {
        return static_cast<float>(std::strtoul(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    out = Vec4{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    return true;
}
} // namespace

bool FieldCodec<Vec4>::Read(const nlohmann::json& j, Vec4& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (ParseHexColour(j.get<std::string>(), out)) {
            return true;
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + j.get<std::string>() + "\"");
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        Vec3 rgb;
        if (!detail::ReadFloats(j, &rgb.x, 3, "[r, g, b]", ctx)) {
            return false;
        }
        out = Vec4{rgb, 1.0f};
        return true;
    }
    // Whatever is neither a string nor a list of three ends up here, so other kinds of value get
    // the four-number error message.
    return detail::ReadFloats(j, &out.x, 4, "[x, y, z, w]", ctx);
}

nlohmann::json FieldCodec<Vec4>::Schema() {
    return {{"anyOf",
             {detail::NumberListSchema(3, 4),
              {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}},
            {"description", "[x, y, z, w], a colour [r, g, b] or \"#RRGGBB[AA]\""}};
}

nlohmann::json FieldCodec<Quat>::Schema() {
    nlohmann::json schema = detail::NumberListSchema(3, 4);
    schema["description"] = "Euler degrees [x, y, z] or a quaternion [x, y, z, w]";
    return schema;
}

// The entry count picks the meaning: four numbers are a quaternion, and everything else is treated
// as Euler angles, including values that are not lists, which then fail with that message.
bool FieldCodec<Quat>::Read(const nlohmann::json& j, Quat& out, LoadContext& ctx) {
    if (j.is_array() && j.size() == 4) {
        Vec4 q;
        if (!detail::ReadFloats(j, &q.x, 4, "[x, y, z, w]", ctx)) {
            return false;
        }
        // The Quat constructor takes w first, while the file lists it last. [0, 0, 0, 2] becomes w
        // = 2 and normalises to w = 1, no rotation, so input need not have unit length.
        const Quat raw{q.w, q.x, q.y, q.z};
        if (glm::length(raw) < 1e-6f) {
            ctx.Error("a zero quaternion is not a rotation");
            return false;
        }
        out = glm::normalize(raw);
        return true;
    }
    Vec3 euler;
    if (!detail::ReadFloats(j, &euler.x, 3, "Euler angles [x, y, z]", ctx)) {
        return false;
    }
    out = math::Euler(euler);
    return true;
}

// Always writes three Euler angles, even for a rotation that was read as a quaternion; Read takes
// the three-entry form back.
nlohmann::json FieldCodec<Quat>::Write(const Quat& q) {
    const Vec3 e = math::EulerAngles(q);
    return {e.x, e.y, e.z};
}

} // namespace rs
