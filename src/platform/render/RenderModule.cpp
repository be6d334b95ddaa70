/*
 * Connects rendering to the core: RegisterRenderTypes makes the component types known by name and
 * hands ObjectBuilder the function that expands a model into objects, while InstallRender gives an
 * engine its RenderSystem.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/Engine.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/RenderSystem.h"

#include <memory>

namespace rs {

void RegisterRenderTypes() {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<Camera>("Camera",
                              "A perspective camera; the one tagged \"MainCamera\" draws the scene.");
    registry.Register<Light>("Light",
                             "The scene's sun: directional light along the object's +z, with soft shadows.");
    registry.Register<MeshRenderer>(
        "MeshRenderer", "Draws a built-in or loaded mesh with its materials (instanced with equal ones).");
    ObjectBuilder::SetModelExpander(&ModelAsset::BuildObjects);
}

// The engine takes ownership of the system. Looking for an existing one first makes a second call
// do nothing, so the scene is not drawn by two systems.
void InstallRender(Engine& engine) {
    if (engine.GetSystem<RenderSystem>() == nullptr) {
        engine.AddSystem(std::make_unique<RenderSystem>());
    }
}

} // namespace rs
