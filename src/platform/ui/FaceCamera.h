#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Turns its object to the interface camera's rotation in LateUpdate, so that world canvases (health
// bars and nicknames above fighters) stay flat to the screen. Does nothing while the interface
// system knows no camera.
class FaceCamera : public Component {
public:
    void LateUpdate() override;
    static void Register(TypeBuilder<FaceCamera>& type);
};

} // namespace rs
