/*
 * Wires the engine's modules together in three steps: component types, then systems, then the
 * uploads that need a renderer. InstallPlatformSystems mostly hands over callbacks instead of
 * data, so particles, draw lists and camera poses are fetched when they are needed.
 * ConnectRendering has to come after it, because it looks up the installed systems.
 */
#include "platform/app/PlatformModules.h"

#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AutoRotate.h"
#include "platform/core/Engine.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/particles/ParticleEffectSystem.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSystem.h"

namespace rs {

void RegisterPlatformTypes() {
    RegisterCoreTypes();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterAnimationTypes();
    RegisterParticleTypes();
}

void InstallPlatformSystems(Engine& engine) {
    InstallNavigation(engine);
    InstallPhysics(engine);
    InstallAnimation(engine);
    InstallParticles(engine);
    InstallAudio(engine);
    InstallUi(engine);
    InstallRender(engine);

    // Looked up after all installs, since a system can be found only once it has been added. The
    // particle and interface connections are skipped when one of their ends is missing.
    auto* render = engine.GetSystem<RenderSystem>();
    auto* particles = engine.GetSystem<ParticleEffectSystem>();
    auto* ui = engine.GetSystem<UiSystem>();
    if (render && particles) {
        // Appends to out and keeps what is already there. The captured raw pointer requires the
        // particle system to live as long as this callback is in use.
        render->AddParticleSource([particles](std::vector<ParticleInstance>& out) {
            out.insert(out.end(), particles->Instances().begin(), particles->Instances().end());
        });
    }
    if (render && ui) {
        render->SetUiSource([ui]() -> const UiDrawList* { return &ui->DrawList(); });
    }
    // Spatial sounds are heard from the main camera.
    AudioSystem::Get().SetListenerProvider([]() -> std::optional<AudioListenerPose> {
        // Asked anew on each call, so a change of main camera is followed without connecting
        // again.
        const Camera* camera = Camera::main();
        if (!camera) {
            return std::nullopt;
        }
        return AudioListenerPose{camera->transform().position(), camera->transform().rotation()};
    });
    if (ui) {
        // World canvases (health bars, nicknames) are seen through the main camera.
        ui->SetCameraProvider([]() -> std::optional<UiCameraView> {
            const Camera* camera = Camera::main();
            if (!camera) {
                return std::nullopt;
            }
            return UiCameraView{camera->worldToCameraMatrix(), camera->projectionMatrix(),
                                camera->transform().rotation()};
        });
    }
}

void ConnectRendering(Engine& engine) {
    auto* render = engine.GetSystem<RenderSystem>();
    auto* ui = engine.GetSystem<UiSystem>();
    if (!render || !render->renderer() || !ui) {
        return;
    }
    for (const Font* font : {&ui->RegularFont(), &ui->BoldFont()}) {
        // A font with an atlas width of 0 has nothing to upload. The expanded pixels live only
        // until the end of this pass, so SetTexture has to be finished with them when it returns.
        if (font->AtlasWidth() > 0) {
            const std::vector<uint8_t> rgba = font->ExpandRgba();
            render->renderer()->SetTexture(font->TextureId(), font->AtlasWidth(), font->AtlasHeight(),
                                           rgba.data());
        }
    }
}

} // namespace rs
