/*
 * Adds the prop behaviours to the shared type registry, each under its exact class name with a
 * one-line description. The fields and their limits are not given here: each class describes its
 * own in its static Register function.
 */
#include "props/PropsModule.h"

#include "platform/core/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshRenderer.h"
#include "props/DeathZone.h"
#include "props/Jelly.h"
#include "props/TramplineScript.h"
#include "props/lavaScript.h"
#include "props/spikeScript.h"
#include "team/BaseCharacter.h"

namespace rs {

void RegisterPropsTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The registered name keeps the class's spelling, lower-case initial included, so renaming a
    // class means changing its string too.
    registry.Register<lavaScript>("lavaScript", "Lava: hurts fighters standing in it at an interval.");
    registry.Register<spikeScript>("spikeScript", "Spikes: every fighter that touches them loses health.");
    registry.Register<TramplineScript>("TramplineScript",
                                       "A jump pad: throws the squad member that enters it upwards.");
    registry.Register<DeathZone>(
        "DeathZone", "A fall zone: a squad member that falls in is put back at the respawn point.");
    registry.Register<Jelly>("Jelly", "Makes a prop's mesh wobble like jelly when hit.");
}

} // namespace rs
