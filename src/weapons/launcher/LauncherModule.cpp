#include "weapons/launcher/LauncherModule.h"

#include "platform/TypeRegistry.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiImage.h"
#include "team/BaseCharacter.h"
#include "weapons/launcher/Bomb.h"
#include "weapons/launcher/BombContainer.h"
#include "weapons/launcher/RocketAmmoPickup.h"
#include "weapons/launcher/WeaponManager.h"
#include "weapons/launcher/pluslauncher.h"
#include "weapons/launcher/revardedRocket.h"

namespace rs {

void RegisterLauncherTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<Bomb>("Bomb");
    registry.Register<BombContainer>("BombContainer");
    registry.Register<WeaponManager>("WeaponManager");
    registry.Register<RocketAmmoPickup>("RocketAmmoPickup");
    registry.Register<revardedRocket>("revardedRocket");
    registry.Register<pluslauncher>("pluslauncher");
}

} // namespace rs
