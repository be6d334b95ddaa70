#pragma once

#include "platform/Ref.h"
#include "platform/Transform.h"

namespace rs {

// What a decision aims at: the distance when it was chosen and the target's transform (null once
// the target's object is destroyed).
struct Target {
    float Distance = 0.0f;
    Ref<Transform> transform;
};

} // namespace rs
