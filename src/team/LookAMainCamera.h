#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Turns its object every frame so that its forward axis points at the main camera (world up as up),
// for in-world labels and bars. The camera is taken when the component first becomes active (and
// again while there is none).
class LookAMainCamera : public Component {
public:
    void Start() override;
    void Update() override;

    static void Register(TypeBuilder<LookAMainCamera>& type);

private:
    Ref<Transform> mainCamera;
};

} // namespace rs
