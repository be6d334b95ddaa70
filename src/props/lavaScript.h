#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

namespace rs {

class BaseCharacter;

// A damaging floor: one timer per floor, advanced by every trigger-stay call of every collider in
// the volume. Once the timer is above damageCooldown, the next stay call is a hit attempt: the
// fighter on that collider's object (if any) takes `damage` truncated towards zero, and the timer
// restarts. So several colliders inside share one interval. The timer starts equal to the interval,
// so the first attempt comes on the second stay call.
class lavaScript : public Component {
public:
    float damageCooldown = 1.0f;
    float damage = 10.0f;

    float timer() const { return timer_; }
    BaseCharacter* victim() const { return victim_.Get(); }

    void Start() override;
    void OnTriggerStay(Collider& other) override;

    static void Register(TypeBuilder<lavaScript>& type);

private:
    float timer_ = 0.0f;
    Ref<BaseCharacter> victim_;
};

} // namespace rs
