#pragma once

namespace rs {

// Registers the behaviours of the engine's demonstration scenes (assets/scenes/samples/).
void RegisterSampleTypes();

} // namespace rs
