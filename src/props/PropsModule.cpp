#include "props/PropsModule.h"

#include "platform/TypeRegistry.h"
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
    registry.Register<lavaScript>("lavaScript");
    registry.Register<spikeScript>("spikeScript");
    registry.Register<TramplineScript>("TramplineScript");
    registry.Register<DeathZone>("DeathZone");
    registry.Register<Jelly>("Jelly");
}

} // namespace rs
