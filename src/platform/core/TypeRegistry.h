#pragma once

#include "platform/core/FieldRange.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

namespace rs {

class CloneMap;
class Component;
class LoadContext;

// The argument of a bindable operation.
using OperationArg = std::variant<std::monostate, bool, int, float, std::string>;
enum class ArgKind { None, Bool, Int, Float, String };
const char* ArgKindName(ArgKind kind);

struct FieldInfo {
    std::string name;
    std::string typeName;
    // One line for the component reference: what the field does, its unit and the values that make
    // sense for it.
    std::string description;
    FieldRange range;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(const Component&, Component&, const CloneMap&)> copy;
    // JSON Schema of the field's value (made on demand: a reference names its target type, which may
    // register after this one).
    std::function<nlohmann::json()> schema;
};

// A value the dump shows beside the fields, computed from the live component (never loaded).
struct ReadoutInfo {
    std::string name;
    std::function<nlohmann::json(const Component&)> write;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OperationArg&)> invoke;
};

// One registered component type: how to make it, its scene-settable fields in declaration order,
// and the operations that scene data may bind (button presses, animation events, listeners).
struct ComponentType {
    std::string name;
    std::string description; // one line for the component reference (`ringsquad doc`)
    std::type_index typeIndex{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<ReadoutInfo> readouts;
    std::vector<const ComponentType*> bases; // registered base classes, nearest first

    // True for this type's own name and the names of its registered bases.
    bool IsA(std::string_view typeName) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
};

template <typename T> class TypeBuilder;

// Every component type registers itself once (see TypeBuilder) before scenes load.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers T under `name`, calling T::Register(TypeBuilder<T>&) when T declares it. Registering
    // the same name twice keeps the first.
    template <typename T> ComponentType& Register(const std::string& name);
    // The same, with the one-line description that the component reference shows.
    template <typename T> ComponentType& Register(const std::string& name, const std::string& description) {
        ComponentType& type = Register<T>(name);
        if (type.description.empty()) {
            type.description = description;
        }
        return type;
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<ComponentType>>& Types() const { return types_; }

private:
    ComponentType* Add(const std::string& name, std::type_index type, bool& created);
    std::vector<std::unique_ptr<ComponentType>> types_;
};

} // namespace rs

#include "platform/core/TypeBuilder.h"

namespace rs {
template <typename T> ComponentType& TypeRegistry::Register(const std::string& name) {
    bool created = false;
    ComponentType* type = Add(name, typeid(T), created);
    if (created) {
        if constexpr (!std::is_abstract_v<T>) {
            type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        TypeBuilder<T> builder(*type);
        if constexpr (requires { T::Register(builder); }) {
            T::Register(builder);
        }
    }
    return *type;
}
} // namespace rs
