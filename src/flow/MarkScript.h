#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// The holder of bonus targets: once its object has no children left, it activates WinScreen and the
// child "x1000" of WinScreen, once.
class MarkScript : public Component {
public:
    Ref<GameObject> WinScreen;
    bool isShown = false;

    void Update() override;
    static void Register(TypeBuilder<MarkScript>& type);
};

} // namespace rs
