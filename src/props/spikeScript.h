#pragma once

#include "platform/core/Component.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

// Spikes: every entry of a collider tagged "Player" or "Bot" costs the fighter on its object
// `Damage` health, with no interval between entries. A tagged collider without a fighter is ignored.
class spikeScript : public Component {
public:
    int Damage = 10;

    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<spikeScript>& type);
};

} // namespace rs
