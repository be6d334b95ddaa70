#pragma once

namespace rs {

// Registers lavaScript, spikeScript, TramplineScript, DeathZone and Jelly.
void RegisterPropsTypes();

} // namespace rs
