#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class ParticleSystem;

// A jump pad: an object tagged "Player" entering the trigger gets its rigid body's velocity raised
// by world up × impusleForce (mass ignored) and the burst `blow` plays. Everything else is ignored.
// `blow` is the particle effect of the child "SoftBodySlam", found at the first frame; without it
// the pad still launches and logs one configuration error.
class TramplineScript : public Component {
public:
    float impusleForce = 150.0f;

    ParticleSystem* blow() const { return blow_.Get(); }

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

    static void Register(TypeBuilder<TramplineScript>& type);

private:
    Ref<ParticleSystem> blow_;
};

} // namespace rs
