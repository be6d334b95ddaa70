#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"

#include <vector>

namespace rs {

// The finish area: a trigger volume, activated by the battle manager once the last mobile bot died.
// The first collider tagged "Player" to enter it shows the win screen, stops the squad (OnWin, move
// direction backward, centred on the finish's x and z), reports the level end ("win", progress 100),
// disables the main camera's follow component and flies the camera to `targetCameraTransform` over
// `transitionTime` (one step per physics step, advanced by the unscaled frame time). Then
// `amountOfConfettiSpawns` bursts of `confettiEffect`, one copy at each of the first two
// `confettiSpawnPoints`, `timeBetweenConfetties` seconds of game time apart; each copy is removed after
// the effect's duration. Fires once; destroying the object stops both routines.
class FinishScript : public Component {
public:
    Ref<Transform> targetCameraTransform;
    float transitionTime = 3.0f;
    float timeBetweenConfetties = 0.5f;
    int amountOfConfettiSpawns = 3;
    // The camera's landscape lens shift at the end of the victory flight (eased like the position);
    // the default frames the squad in the left part of a landscape screen, beside the win panel.
    Vec2 landscapeVictoryLensShift{0.4f, 0.0f};
    Ref<ParticleSystem> confettiEffect;
    std::vector<Ref<Transform>> confettiSpawnPoints;

    Camera* mainCamera() const { return mainCamera_.Get(); }
    bool hasBeenReached() const { return hasBeenReached_; }

    static float EaseOutCubic(float x);
    static float EaseInOutCubic(float x);
    static float EaseInOutSine(float x);

    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;
    static void Register(TypeBuilder<FinishScript>& type);

private:
    Routine DoTransition(float duration);
    Routine SpawnConfetti();

    Ref<Camera> mainCamera_;
    bool hasBeenReached_ = false;
};

} // namespace rs
