#pragma once

namespace rs {

class Engine;

// Registers the component types of every engine module (core, physics, navigation, rendering,
// interface, audio, animation, particles).
void RegisterPlatformTypes();
// Adds every engine module's system and connects the modules that feed each other: the interface's
// draw list and font atlases and the particles go to the renderer, the main camera to the interface's
// world canvases. Headless engines get the same systems; the renderer then never draws.
void InstallPlatformSystems(Engine& engine);
// Uploads what the renderer needs from other modules once its GL context exists (the font atlases).
// The window loop calls it after RenderSystem::StartRendering.
void ConnectRendering(Engine& engine);

} // namespace rs
