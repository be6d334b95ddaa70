#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class GameObject;

// A decorative turret: turns its object about the vertical towards `target` and points its child
// "tower_weapon"/"Bazooka" straight at it.
class turell : public Component {
public:
    Ref<GameObject> target;

private:
    Ref<GameObject> Bazooka;

public:
    void Start() override;
    void Update() override;

    static void Register(TypeBuilder<turell>& type);
};

} // namespace rs
