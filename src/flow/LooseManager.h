#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// The defeat screen's memory of the player's tower that fell, so that continuing can restore it.
class LooseManager : public Component {
public:
    Ref<GameObject> tower;

    static constexpr int kRestoredTowerHealth = 250;

    // Remembers the destroyed tower; the battle controller calls it when the player's tower falls.
    void Loose(GameObject* destroyedTower);
    // false: give up to scene 0. true: the remembered tower, when it still exists, gets 250 health and
    // its collider back. Both set the time scale to 1.
    void restoreTower(bool result);

    static void Register(TypeBuilder<LooseManager>& type);
};

} // namespace rs
