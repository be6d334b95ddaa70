#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Sample behaviour for the engine's demonstration scenes: sends the object's navigation agent to a
// target object when it starts, and records whether the destination was accepted and reached.
class Seeker : public Component {
public:
    Ref<Transform> target;
    bool accepted = false; // read-only in data: shown by --dump
    bool arrived = false;

    void Start() override;
    void FixedUpdate() override;
    static void Register(TypeBuilder<Seeker>& type);
};

} // namespace rs
