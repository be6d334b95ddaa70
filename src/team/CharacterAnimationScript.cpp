/*
 * Passes a fighter's state to the Animator on the same object and routes the model's hit event
 * back to the owning bot. Awake looks the Animator up once, and the parameter setters fetch it
 * through Ready, skipping their work when it returns null. Hit runs in the other direction and
 * depends on enemyController instead.
 */
#include "team/CharacterAnimationScript.h"

#include "battle/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h" // EnemyController.h reads a Ref<NavMeshAgent> inline

namespace rs {

void CharacterAnimationScript::Awake() {
    animator_ = GetComponent<Animator>();
    // Set even when the lookup fails, so that Ready can tell a call made too early from an object
    // without an Animator. The second case is logged once here and not again by each setter call.
    lookedUp_ = true;
    if (!animator_) {
        Log::Error("CharacterAnimationScript on \"" + gameObject().Path() + "\": no Animator on the object");
    }
}

Animator* CharacterAnimationScript::animator() const {
    return animator_.Get();
}

Animator* CharacterAnimationScript::Ready() const {
    Animator* found = animator_.Get();
    if (!found && !lookedUp_) {
        Log::Error("CharacterAnimationScript on \"" + gameObject().Path() +
                   "\": animation parameter set before the model became active");
    }
    return found;
}

void CharacterAnimationScript::SetAttackAnimation(bool value, bool hasKnife) {
    if (Animator* a = Ready()) {
        // Only the start of a knife attack fires the trigger. Ending one (value false, hasKnife
        // true) takes the other branch and writes the bool as false.
        if (value && hasKnife) {
            a->SetTrigger("Attack");
        } else {
            a->SetBool("Attack", value);
        }
    }
}

void CharacterAnimationScript::SetSpeed(float value) {
    if (Animator* a = Ready()) {
        a->SetFloat("Speed", value);
    }
}

void CharacterAnimationScript::Dance() {
    if (Animator* a = Ready()) {
        a->SetBool("Win", true);
    }
}

void CharacterAnimationScript::Hit() {
    // The reference is empty on squad members, so a hit event from such a model ends in the log
    // entry and strikes nobody.
    if (EnemyController* bot = enemyController.Get()) {
        bot->Hit();
    } else {
        Log::Error("CharacterAnimationScript on \"" + gameObject().Path() +
                   "\": \"Hit\" event without an enemyController");
    }
}

void CharacterAnimationScript::Register(TypeBuilder<CharacterAnimationScript>& type) {
    // The animation events reach the component under these operation names, which is why
    // TakeDamage is registered although its body is empty.
    type.Field("enemyController", &CharacterAnimationScript::enemyController,
               "The bot that owns this model; set by the bot, empty on squad members.")
        .Operation("Hit", &CharacterAnimationScript::Hit)
        .Operation("TakeDamage", &CharacterAnimationScript::TakeDamage)
        .Operation("Dance", &CharacterAnimationScript::Dance);
}

} // namespace rs
