/*
 * Static shorthand for the running engine's TimeState: each call fetches it through Engine::Get
 * and keeps nothing here. The getters hand out stored values, apart from two that choose or
 * compute, and the two setters clamp what they store.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace rs {

float Time::deltaTime() {
    const TimeState& t = Engine::Get().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return Engine::Get().time().fixedDeltaTime;
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}
// Negative scales become 0, so game time can stop but not run backwards; a NaN also ends up as 0
// with this argument order.
void Time::SetTimeScale(float scale) {
    Engine::Get().time().timeScale = std::max(0.0f, scale);
}
double Time::time() {
    return Engine::Get().time().time;
}
double Time::unscaledTime() {
    return Engine::Get().time().unscaledTime;
}
double Time::timeSinceLevelLoad() {
    const TimeState& t = Engine::Get().time();
    // With time at 12.5 and the level loaded at 10.0 this gives 2.5.
    return t.time - t.levelLoadTime;
}
double Time::realtimeSinceStartup() {
    return Engine::Get().time().realtime;
}
int64_t Time::frameCount() {
    return Engine::Get().time().frameCount;
}
int Time::vSyncCount() {
    return Engine::Get().time().vSyncCount;
}
void Time::SetVSyncCount(int count) {
    Engine::Get().time().vSyncCount = std::max(0, count);
}
bool Time::inFixedTimeStep() {
    return Engine::Get().time().inFixedStep;
}

} // namespace rs
