#pragma once

// Components for engine tests: one that records every lifecycle call it receives, in order, into a
// shared journal, and one with a reference and run-time state for copy tests.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>
#include <vector>

namespace rs::test {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

class Recorder : public Component {
public:
    std::string label = "r";
    bool destroySelfInAwake = false;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Note(focus ? "Focus" : "FocusLost"); }
    void Ping() { Note("Ping"); }
    void Say(const std::string& word) { Note("Say " + word); }
    void Add(int n) { Note("Add " + std::to_string(n)); }

    static void Register(TypeBuilder<Recorder>& type) {
        type.Field("label", &Recorder::label)
            .Operation("Ping", &Recorder::Ping)
            .Operation("Say", &Recorder::Say)
            .Operation("Add", &Recorder::Add);
    }

private:
    void Note(const std::string& call) { Journal().push_back(label + "." + call); }
};

// A scene-set value, a reference, and run-time state that a copy must not take over.
class Holder : public Component {
public:
    int value = 1;
    Ref<GameObject> target;
    Ref<Recorder> recorder;
    std::vector<Ref<Transform>> points;
    int runtimeCounter = 0; // not registered: run-time state
    int valueSeenInAwake = -1;

    void Awake() override { valueSeenInAwake = value; }
    static void Register(TypeBuilder<Holder>& type) {
        type.Field("value", &Holder::value)
            .Field("target", &Holder::target)
            .Field("recorder", &Holder::recorder)
            .Field("points", &Holder::points);
    }
};

inline void RegisterTestTypes() {
    TypeRegistry::Instance().Register<Recorder>("Recorder");
    TypeRegistry::Instance().Register<Holder>("Holder");
}

} // namespace rs::test
