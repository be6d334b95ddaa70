#pragma once

namespace rs {

class Engine;

// Registers Camera, Light and MeshRenderer with the type registry.
void RegisterRenderTypes();
// Adds the RenderSystem (order 100) to the engine; harmless headless (it then never draws).
void InstallRender(Engine& engine);

} // namespace rs
