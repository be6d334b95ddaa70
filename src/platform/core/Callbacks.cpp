/*
 * Sends a notification to the calls bound in scene data and then to the listeners added by code,
 * and moves the bound calls between JSON and memory. Reading checks component names, operations
 * and arguments against the TypeRegistry, so most mistakes in data show up at load time with the
 * index of the call. Invoke looks the component and operation up again by name on the live target,
 * through InvokeOperation. Only the bound calls are read, written and copied; listeners belong to
 * the running program.
 */
#include "platform/core/Callbacks.h"

#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/RefCodec.h"

#include <memory>

namespace rs {

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
int Callbacks::AddListener(std::function<void(const OperationArg&)> listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

// An id that is not in the list removes nothing, so removing twice does no harm.
void Callbacks::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Callbacks::Invoke(const OperationArg& argument) const {
    if (calls.empty() && listeners_.empty()) {
        return;
    }
    // Copies: a call may change the bindings it runs from, or remove their owner. They go into
    // storage kept by the thread, one set per depth of notifications sent from notifications, so
    // that a notification sent again and again (a health bar's change) copies into storage it
    // already has.
    struct Copies {
        std::vector<BoundCall> calls;
        std::vector<Listener> listeners;
    };
    // Held by pointer, so that a nested notification which grows the vector does not move the
    // copies an outer one is still looping over.
    thread_local std::vector<std::unique_ptr<Copies>> kept;
    thread_local size_t depth = 0;
    // Depth 0 uses the first set; a notification sent from one of its calls runs at depth 1 and
    // uses the second. A set is made only the first time its depth is reached.
    if (kept.size() <= depth) {
        kept.push_back(std::make_unique<Copies>());
    }
    Copies& copies = *kept[depth];
    ++depth;
    // A destructor does this so that the depth also goes back when a call throws; otherwise later
    // notifications on this thread would start one level too deep.
    struct Leave {
        size_t& depth;
        Copies& copies;
        ~Leave() {
            --depth;
            copies.listeners.clear(); // no captured state kept alive past the notification
        }
    } leave{depth, copies};
    copies.calls = calls;
    for (const BoundCall& call : copies.calls) {
        GameObject* target = call.target.Get();
        if (!target) {
            continue;
        }
        // A fixed argument wins over the notification's own. If a slider sends 0.5, a call bound
        // with 2 receives 2 and a call bound with no argument receives 0.5.
        const OperationArg& arg =
            std::holds_alternative<std::monostate>(call.argument) ? argument : call.argument;
        InvokeOperation(*target, call.component, call.operation, arg);
    }
    copies.listeners = listeners_;
    for (const auto& [id, listener] : copies.listeners) {
        listener(argument);
    }
}

bool InvokeOperation(GameObject& target, const std::string& component, const std::string& operation,
                     const OperationArg& argument) {
    if (component == kGameObjectTarget) {
        // The object's own operation: {"component": "GameObject", "operation": "SetActive", "argument":
        // false}.
        if (operation == "SetActive" && std::holds_alternative<bool>(argument)) {
            target.SetActive(std::get<bool>(argument));
            return true;
        }
        Log::Error("GameObject has no operation " + operation + " taking that argument (\"" + target.Path() +
                   "\")");
        return false;
    }
    // Only the component found for that type name is asked; if the object carries several of them,
    // the others are not called.
    Component* c = detail::FindComponentByTypeName(target, component);
    if (!c) {
        Log::Error("no component " + component + " on \"" + target.Path() + "\" for operation " + operation);
        return false;
    }
    // Type() starts as null in a component, and such a component is treated as having no
    // operations.
    const OperationInfo* op = c->Type() ? c->Type()->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error("component " + component + " on \"" + target.Path() + "\" has no operation " + operation);
        return false;
    }
    op->invoke(*c, argument);
    return true;
}

namespace {

// Leaves `out` holding a bool, int, float or string, and fails on null, lists and objects. It
// never yields the empty argument; that state comes only from leaving the key out.
bool ReadArgument(const nlohmann::json& j, OperationArg& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        const auto n = JsonText::Int(j);
        if (!n) {
            return false;
        }
        out = *n;
    } else if (j.is_number()) {
        const auto f = JsonText::Float(j);
        if (!f) {
            return false;
        }
        out = *f;
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return false;
    }
    return true;
}

// An operation of kind None accepts only the empty argument, so any argument written in data for
// it is refused. An int also fits Float, and Read then converts it.
bool ArgumentFits(const OperationArg& arg, ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Bool:
        return std::holds_alternative<bool>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int:
        return std::holds_alternative<int>(arg) || std::holds_alternative<std::monostate>(arg);
    case ArgKind::Float:
        return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg) ||
               std::holds_alternative<std::monostate>(arg);
    case ArgKind::String:
        return std::holds_alternative<std::string>(arg) || std::holds_alternative<std::monostate>(arg);
    }
    return false;
}

} // namespace

bool FieldCodec<Callbacks>::Read(const nlohmann::json& j, Callbacks& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of calls [{\"object\", \"component\", \"operation\"}], found " +
                  detail::JsonKindName(j));
        return false;
    }
    // The list is sized once, so entries do not move during the loop and call i keeps the index
    // used in the messages. A bad entry stays in place, partly filled, and the result is false.
    out.calls.clear();
    out.calls.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& entry = j[i];
        BoundCall& call = out.calls[i];
        if (!entry.is_object() || !entry.contains("object") || !entry.contains("component") ||
            !entry.contains("operation") || !entry["component"].is_string() ||
            !entry["operation"].is_string()) {
            ctx.Error("call " + std::to_string(i) + " needs \"object\", \"component\" and \"operation\"");
            ok = false;
            continue;
        }
        call.component = entry["component"].get<std::string>();
        call.operation = entry["operation"].get<std::string>();
        // The object itself is not a registered component type, so it is checked here by hand
        // before the registry lookup. Its argument must be written out; it cannot be left to the
        // notification.
        if (call.component == kGameObjectTarget) {
            if (call.operation != "SetActive" || !entry.contains("argument") ||
                !entry["argument"].is_boolean()) {
                ctx.Error("call " + std::to_string(i) +
                          ": GameObject only has SetActive, with true or false");
                ok = false;
                continue;
            }
            call.argument = entry["argument"].get<bool>();
            // The read stands before `&& ok` so that it still runs after an earlier error. With
            // the operands swapped, one bad call would leave the targets of later calls unread.
            ok = FieldCodec<Ref<GameObject>>::Read(nlohmann::json{{"object", entry["object"]}}, call.target,
                                                   ctx) &&
                 ok;
            continue;
        }
        const ComponentType* type = TypeRegistry::Instance().Find(call.component);
        if (!type) {
            ctx.Error("call " + std::to_string(i) + ": unknown component type \"" + call.component + "\"");
            ok = false;
            continue;
        }
        const OperationInfo* op = type->FindOperation(call.operation);
        if (!op) {
            ctx.Error("call " + std::to_string(i) + ": " + call.component + " has no operation \"" +
                      call.operation + "\"");
            ok = false;
            continue;
        }
        if (entry.contains("argument")) {
            if (!ReadArgument(entry["argument"], call.argument) || !ArgumentFits(call.argument, op->arg)) {
                ctx.Error("call " + std::to_string(i) + ": operation " + call.operation + " takes " +
                          ArgKindName(op->arg) + ", not " + entry["argument"].dump());
                ok = false;
                continue;
            }
            // Stored as the kind the operation takes, so 2 written for a Float operation is kept
            // as 2.0f.
            if (op->arg == ArgKind::Float && std::holds_alternative<int>(call.argument)) {
                call.argument = static_cast<float>(std::get<int>(call.argument));
            }
        }
        ok = FieldCodec<Ref<GameObject>>::Read(nlohmann::json{{"object", entry["object"]}}, call.target,
                                               ctx) &&
             ok;
    }
    return ok;
}

// "argument" is not among the required keys, because leaving it out means that the notification's
// own argument is passed on.
nlohmann::json FieldCodec<Callbacks>::Schema() {
    const nlohmann::json call = {{"type", "object"},
                                 {"properties",
                                  {{"object", {{"type", "string"}}},
                                   {"component", {{"type", "string"}}},
                                   {"operation", {{"type", "string"}}},
                                   {"argument", {{"type", {"boolean", "number", "string"}}}}}},
                                 {"required", {"object", "component", "operation"}},
                                 {"additionalProperties", false}};
    return {{"type", "array"},
            {"items", call},
            {"description",
             "calls of registered operations: [{\"object\", \"component\", \"operation\", \"argument\"}]"}};
}

nlohmann::json FieldCodec<Callbacks>::Write(const Callbacks& v) {
    nlohmann::json result = nlohmann::json::array();
    for (const BoundCall& call : v.calls) {
        nlohmann::json entry;
        const GameObject* target = call.target.Get();
        // A target that is gone is written as null, so the call keeps its place in the list.
        entry["object"] = target ? nlohmann::json(target->Path()) : nlohmann::json(nullptr);
        entry["component"] = call.component;
        entry["operation"] = call.operation;
        std::visit(
            [&](const auto& a) {
                using A = std::decay_t<decltype(a)>;
                // The empty argument writes no key, which Read turns back into the empty argument.
                if constexpr (!std::is_same_v<A, std::monostate>) {
                    entry["argument"] = a;
                }
            },
            call.argument);
        result.push_back(entry);
    }
    return result;
}

// Listeners of `to` are left as they are. A target inside the copied tree becomes its copy, one
// outside it stays the same object, and a missing one stays null.
void FieldCodec<Callbacks>::Copy(const Callbacks& from, Callbacks& to, const CloneMap& map) {
    to.calls = from.calls;
    for (BoundCall& call : to.calls) {
        call.target = map.Map(call.target.Get());
    }
}

} // namespace rs
