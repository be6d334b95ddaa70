#pragma once

#include "platform/core/TypeBuilder.h"
#include "team/BaseCharacter.h"

namespace rs {

// The keeper of the player's tower: a fighter of the squad's side that stands by its tower (the
// tower creates it, links it and sends the next one after its death, see TowerManager). The
// sandbox's towers use it, tagged "Bot", as their target dummies. It is no
// squad member: never on the roster, never in the formation, never steered, and it does not fire.
// Its health is its bar like any fighter's; once dead, its body stays kDeadBodySeconds (the death
// effect playing, held in place) and is then removed.
class TowerKeeper : public BaseCharacter {
public:
    static constexpr float kDeadBodySeconds = 2.0f;

    void Awake() override;
    void Start() override;

    static void Register(TypeBuilder<TowerKeeper>& type);

private:
    void OnDeath();
};

} // namespace rs
