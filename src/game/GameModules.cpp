#include "game/GameModules.h"

#include "game/GameplayModules.h"
#include "merge/MergeModule.h"
#include "platform/AutoRotate.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/animation/AnimationModule.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/WindowRunner.h"
#include "platform/audio/AudioModule.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/particles/ParticleEffectSystem.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "progress/SaveCommand.h"

#include <iostream>

namespace rs {

void RegisterAllTypes() {
    // Engine types first: game types inherit from them and reference them.
    rs::RegisterCoreTypes();
    rs::RegisterPhysicsTypes();
    rs::RegisterNavigationTypes();
    rs::RegisterRenderTypes();
    rs::RegisterUiTypes();
    rs::RegisterAudioTypes();
    rs::RegisterAnimationTypes();
    rs::RegisterParticleTypes();
    rs::RegisterProgressTypes();
    rs::RegisterMergeTypes();
    rs::RegisterGameplayTypes();
}

void InstallSystems(rs::Engine& engine) {
    rs::InstallNavigation(engine);
    rs::InstallPhysics(engine);
    rs::InstallAnimation(engine);
    rs::InstallParticles(engine);
    rs::InstallAudio(engine);
    rs::InstallUi(engine);
    rs::InstallRender(engine);
    // The renderer draws the particles of every effect.
    auto* render = engine.GetSystem<rs::RenderSystem>();
    auto* particles = engine.GetSystem<rs::ParticleEffectSystem>();
    if (render && particles) {
        render->AddParticleSource([particles](std::vector<rs::ParticleInstance>& out) {
            out.insert(out.end(), particles->Instances().begin(), particles->Instances().end());
        });
    }
}

int RunSaveCommand(const rs::CommandLine& options) {
    if (options.args.front() == "reset") {
        return rs::SaveCommand::Reset(options.yes, std::cout, std::cin);
    }
    return rs::SaveCommand::Run(options.args, std::cout);
}

int RunWindowed(rs::Engine& engine, const rs::CommandLine& options) {
    const int status = rs::WindowRunner::Run(engine, options);
    if (status == 3) {
        rs::Log::Warning("running the headless loop instead");
        return rs::HeadlessRunner::Run(engine, options);
    }
    return status;
}

} // namespace rs
