#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>
#include <string>

namespace rs {

// Registers the fields and bindable operations of component type T, one line each, in the order
// the game lists them:
//
//   void Spinner::Register(TypeBuilder<Spinner>& type) {
//       type.Field("speed", &Spinner::speed, "Turn rate, degrees per second; 30 to 360.", {0})
//           .Property("radius", &Spinner::radius, &Spinner::SetRadius, "Reach in metres; 1 to 5.")
//           .Operation("Reverse", &Spinner::Reverse);
//   }
//
// Each field carries its line for the component reference and, for numbers, the range data may
// give (a value outside it is an error of the field and leaves the field as it was). A property's
// setter usually does its own checking (clamps, or logs and keeps the value), and then needs no range.
// Loading, copying, the scene checker, the schema, the dump and the overlay all read this one registration.
template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <typename V>
    TypeBuilder& Field(const char* name, V T::*member, const char* description = "", FieldRange range = {}) {
        FieldInfo info;
        info.name = name;
        info.typeName = FieldCodec<V>::TypeName();
        info.description = description;
        info.range = range;
        info.schema = [range] { return detail::BoundedSchema(FieldSchema<V>(), range); };
        info.read = [member, range](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return detail::InRange(j, range, ctx) && FieldCodec<V>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        info.write = [member](const Component& c) {
            return FieldCodec<V>::Write(static_cast<const T&>(c).*member);
        };
        info.copy = [member](const Component& src, Component& dst, const CloneMap& map) {
            FieldCodec<V>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, map);
        };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // A field whose change has side effects: values from files go through the same setter as values
    // from code. Not for references (they are resolved after the whole file is read).
    template <typename V, typename S>
    TypeBuilder& Property(const char* name, V (T::*getter)() const, void (T::*setter)(S),
                          const char* description = "", FieldRange range = {}) {
        using Value = std::decay_t<V>;
        FieldInfo info;
        info.name = name;
        info.typeName = FieldCodec<Value>::TypeName();
        info.description = description;
        info.range = range;
        info.schema = [range] { return detail::BoundedSchema(FieldSchema<Value>(), range); };
        info.read = [getter, setter, range](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            if (!detail::InRange(j, range, ctx)) {
                return false;
            }
            T& self = static_cast<T&>(c);
            Value value = (self.*getter)();
            if (!FieldCodec<Value>::Read(j, value, ctx)) {
                return false;
            }
            (self.*setter)(value);
            return true;
        };
        info.write = [getter](const Component& c) {
            return FieldCodec<Value>::Write((static_cast<const T&>(c).*getter)());
        };
        info.copy = [getter, setter](const Component& src, Component& dst, const CloneMap&) {
            (static_cast<T&>(dst).*setter)((static_cast<const T&>(src).*getter)());
        };
        type_.fields.push_back(std::move(info));
        return *this;
    }

    // A computed value for the dump (`--dump`): `fn` reads the live component.
    TypeBuilder& Readout(const char* name, nlohmann::json (*fn)(const T&)) {
        type_.readouts.push_back(
            ReadoutInfo{name, [fn](const Component& c) { return fn(static_cast<const T&>(c)); }});
        return *this;
    }

    TypeBuilder& Operation(const char* name, void (T::*fn)()) {
        return AddOperation(name, ArgKind::None,
                            [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& Operation(const char* name, void (T::*fn)(bool)) {
        return AddOperation(name, ArgKind::Bool, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<bool>(a) ? std::get<bool>(a) : false);
        });
    }
    TypeBuilder& Operation(const char* name, void (T::*fn)(int)) {
        return AddOperation(name, ArgKind::Int, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
        });
    }
    TypeBuilder& Operation(const char* name, void (T::*fn)(float)) {
        return AddOperation(name, ArgKind::Float, [fn](Component& c, const OperationArg& a) {
            (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
        });
    }
    TypeBuilder& Operation(const char* name, void (T::*fn)(const std::string&)) {
        return AddOperation(name, ArgKind::String, [fn](Component& c, const OperationArg& a) {
            static const std::string empty;
            (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a)
                                                                            : empty);
        });
    }
    // Also accept operations that return a value the binding ignores.
    template <typename R> TypeBuilder& Operation(const char* name, R (T::*fn)()) {
        return AddOperation(name, ArgKind::None,
                            [fn](Component& c, const OperationArg&) { (void)(static_cast<T&>(c).*fn)(); });
    }

    // Takes over the fields and operations already registered for base class B (register B first).
    template <typename B> TypeBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        if (const ComponentType* base = TypeRegistry::Instance().Find(typeid(B))) {
            type_.fields.insert(type_.fields.end(), base->fields.begin(), base->fields.end());
            type_.operations.insert(type_.operations.end(), base->operations.begin(), base->operations.end());
            type_.readouts.insert(type_.readouts.end(), base->readouts.begin(), base->readouts.end());
            type_.bases.push_back(base);
            type_.bases.insert(type_.bases.end(), base->bases.begin(), base->bases.end());
        }
        return *this;
    }

private:
    TypeBuilder& AddOperation(const char* name, ArgKind kind,
                              std::function<void(Component&, const OperationArg&)> invoke) {
        type_.operations.push_back(OperationInfo{name, kind, std::move(invoke)});
        return *this;
    }
    ComponentType& type_;
};

} // namespace rs
