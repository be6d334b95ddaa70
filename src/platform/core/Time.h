#pragma once

#include <cstdint>

namespace rs {

// Frame and game time of the running engine. Inside FixedUpdate, deltaTime is the physics step.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    // 0 freezes game time, game-time waits and physics steps; unscaled time goes on.
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double timeSinceLevelLoad();
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static int vSyncCount();
    static void SetVSyncCount(int count);
    static bool inFixedTimeStep();
};

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double levelLoadTime = 0.0;
    double realtime = 0.0;
    int64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    int vSyncCount = 1;
    bool inFixedStep = false;
    double accumulator = 0.0;
};

} // namespace rs
