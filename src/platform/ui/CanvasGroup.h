#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Fades and locks a whole subtree: alpha multiplies every colour below (nested groups multiply);
// interactable false disables the controls below; blocksRaycasts false lets presses pass through
// the subtree's graphics. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    static void Register(TypeBuilder<CanvasGroup>& type);
};

} // namespace rs
