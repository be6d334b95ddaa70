#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeBuilder.h"

#include <string>

namespace rs {

class Animator;
class EnemyController;

// Sits on a fighter's "Animator" child: turns game states into parameters of the model's animation
// controller ("Attack", "Speed", "Win") and receives the model's animation events ("Hit",
// "TakeDamage"). The animator on the same object is looked up when the component first becomes
// active; the parameter operations do nothing (with a logged error) before that.
class CharacterAnimationScript : public Component {
public:
    // The bot that owns this model; set by the bot when it is created, empty on squad members.
    Ref<EnemyController> enemyController;

    // hasKnife && value: fires the trigger "Attack"; otherwise sets the bool "Attack" to value.
    void SetAttackAnimation(bool value, bool hasKnife);
    void SetSpeed(float value);
    // Sets the bool "Win"; nothing sets it back.
    void Dance();
    // Animation event of the attack clip: the owning bot's melee hit.
    void Hit();
    // Animation event; does nothing.
    void TakeDamage() {}

    Animator* animator() const;

    void Awake() override;

    static void Register(TypeBuilder<CharacterAnimationScript>& type);

private:
    Animator* Ready() const;

    Ref<Animator> animator_;
    bool lookedUp_ = false;
};

} // namespace rs
