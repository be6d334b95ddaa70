#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace rs {

// What a decision aims at: the distance when it was chosen and the target's transform (null once
// the target's object is destroyed).
struct Target {
    float Distance = 0.0f;
    Ref<Transform> transform;
};

} // namespace rs
