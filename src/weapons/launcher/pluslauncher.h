#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// A marker on the launcher's user interface; it has no behaviour.
class pluslauncher : public Component {
public:
    void Start() override {}
    void Update() override {}
};

} // namespace rs
