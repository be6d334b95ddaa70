/*
 * Keeps the table of component types and looks them up by name or by C++ type with linear scans.
 * Register in the header calls Add, and fills in the factory, fields and operations only when Add
 * reports a new entry. Entries are held by unique_ptr, so a pointer handed out stays valid while
 * the vector grows.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Component.h"

namespace rs {

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "none";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Int:
        return "int";
    case ArgKind::Float:
        return "float";
    case ArgKind::String:
        return "string";
    }
    return "?";
}

bool ComponentType::IsA(std::string_view typeName) const {
    if (name == typeName) {
        return true;
    }
    // Looks one level deep without recursing: a farther ancestor counts only if it is itself
    // listed in `bases`.
    for (const ComponentType* base : bases) {
        if (base->name == typeName) {
            return true;
        }
    }
    return false;
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

const OperationInfo* ComponentType::FindOperation(std::string_view operationName) const {
    for (const OperationInfo& o : operations) {
        if (o.name == operationName) {
            return &o;
        }
    }
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// The name alone is the key. A second call with a known name returns the first entry unchanged,
// even when `type` differs, and sets `created` to false.
ComponentType* TypeRegistry::Add(const std::string& name, std::type_index type, bool& created) {
    for (const auto& existing : types_) {
        if (existing->name == name) {
            created = false;
            return existing.get();
        }
    }
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->typeIndex = type;
    types_.push_back(std::move(entry));
    created = true;
    return types_.back().get();
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    for (const auto& t : types_) {
        if (t->name == name) {
            return t.get();
        }
    }
    return nullptr;
}

// When one C++ type is registered under two names, the entry added first is returned.
const ComponentType* TypeRegistry::Find(std::type_index type) const {
    for (const auto& t : types_) {
        if (t->typeIndex == type) {
            return t.get();
        }
    }
    return nullptr;
}

} // namespace rs
