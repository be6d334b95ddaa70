#pragma once

// Field codec for weak references. In data a reference is null, {"object": "Path/To/Object"},
// {"object": "Path", "component": "TypeName"}, {"template": "templates/x.json"} or
// {"template": "templates/x.json", "component": "TypeName"}. Object paths are resolved once the whole
// file is read; inside a template they are relative to the template's root ("." is the root).

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace rs {

namespace detail {

// Parses `j` and, once the target object is known, calls `assign(target, componentName)`, which
// returns an error message or "". Errors carry the file, object path and field of the reference.
bool ReadReference(const nlohmann::json& j, LoadContext& ctx,
                   std::function<std::string(GameObject*, const std::string&)> assign);
nlohmann::json WriteReference(const GameObject* object, const Component* component);
Component* FindComponentByTypeName(GameObject& object, const std::string& typeName);

// The schema of a reference whose target is described by `target` ("an object", "a Camera component").
nlohmann::json ReferenceSchema(const std::string& target);

template <typename T> std::string ReferenceTarget() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return "an object";
    } else if constexpr (std::is_same_v<T, Transform>) {
        return "an object (its transform)";
    } else {
        const ComponentType* type = TypeRegistry::Instance().Find(typeid(T));
        if (!type) {
            return "an object with a component";
        }
        const bool vowel = std::string_view("AEIOU").find(type->name.front()) != std::string_view::npos;
        return std::string(vowel ? "an object with an " : "an object with a ") + type->name + " component";
    }
}

template <typename T>
std::string AssignReference(Ref<T>& out, GameObject* target, const std::string& componentName) {
    if constexpr (std::is_same_v<T, GameObject>) {
        out = target;
        return "";
    } else if constexpr (std::is_same_v<T, Transform>) {
        out = &target->transform();
        return "";
    } else {
        static_assert(std::is_base_of_v<Component, T>,
                      "Ref fields point at objects, transforms or components");
        T* found = nullptr;
        if (!componentName.empty()) {
            found = dynamic_cast<T*>(FindComponentByTypeName(*target, componentName));
        } else {
            found = target->GetComponent<T>();
        }
        if (!found) {
            const ComponentType* wanted = TypeRegistry::Instance().Find(typeid(T));
            return "object \"" + target->Path() + "\" has no component " +
                   (componentName.empty() ? (wanted ? wanted->name : std::string("of the wanted type"))
                                          : componentName);
        }
        out = found;
        return "";
    }
}

} // namespace detail

template <typename T> struct FieldCodec<Ref<T>> {
    static const char* TypeName() { return "reference"; }
    static nlohmann::json Schema() { return detail::ReferenceSchema(detail::ReferenceTarget<T>()); }
    static bool Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        out.Reset();
        Ref<T>* slot = &out;
        return detail::ReadReference(j, ctx, [slot](GameObject* target, const std::string& component) {
            return detail::AssignReference(*slot, target, component);
        });
    }
    static nlohmann::json Write(const Ref<T>& ref) {
        T* target = ref.Get();
        if (!target) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::WriteReference(target, nullptr);
        } else if constexpr (std::is_same_v<T, Transform>) {
            return detail::WriteReference(&target->gameObject(), nullptr);
        } else {
            return detail::WriteReference(&target->gameObject(), target);
        }
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) { to = map.Map(from.Get()); }
};

} // namespace rs
