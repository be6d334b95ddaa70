#pragma once

namespace rs {

class Engine;

// Registers the Animator and Animation component types.
void RegisterAnimationTypes();
// Adds the animation system (Order 30: after the frame step, before particles).
void InstallAnimation(Engine& engine);

} // namespace rs
