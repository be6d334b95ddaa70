#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <string>
#include <vector>

namespace rs {

class GameObject;

// One call that scene data binds to a notification: an operation of a component on an object, with
// a fixed argument or (when none is given) the argument of the notification itself.
struct BoundCall {
    Ref<GameObject> target;
    std::string component;
    std::string operation;
    OperationArg argument;
};

// A bindable notification (a button press, a slider change, a death listener). In data:
//   [{"object": "Canvas/Win", "component": "UIManager", "operation": "Show", "argument": 2},
//    {"object": "Canvas/Win", "component": "GameObject", "operation": "SetActive", "argument": false}]
// Code may add listeners too; those are not copied with a template.
class Callbacks {
public:
    std::vector<BoundCall> calls;

    int AddListener(std::function<void(const OperationArg&)> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }

    // Runs the bound calls, then the listeners, in order. A call whose target is gone is skipped.
    void Invoke(const OperationArg& argument = {}) const;
    size_t ListenerCount() const { return listeners_.size(); }

private:
    using Listener = std::pair<int, std::function<void(const OperationArg&)>>;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

// The component name that addresses the object itself: {"component": "GameObject", "operation":
// "SetActive", "argument": true} shows or hides the target object.
inline constexpr const char* kGameObjectTarget = "GameObject";

// Invokes operation `operation` of the first component of type name `component` on `target`.
// Returns false (and logs an error) when the component or operation does not exist.
bool InvokeOperation(GameObject& target, const std::string& component, const std::string& operation,
                     const OperationArg& argument);

template <> struct FieldCodec<Callbacks> {
    static const char* TypeName() { return "callbacks"; }
    static nlohmann::json Schema();
    static bool Read(const nlohmann::json& j, Callbacks& out, LoadContext& ctx);
    static nlohmann::json Write(const Callbacks& v);
    static void Copy(const Callbacks& from, Callbacks& to, const CloneMap& map);
};

} // namespace rs
