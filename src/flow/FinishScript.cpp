/*
 * Runs the end of a won battle once the squad enters the finish trigger. OnTriggerEnter filters
 * the entry, reports the win, shows the win screen, halts the squad through FlowBridge and takes
 * the camera from its follow component. It then starts DoTransition, which flies the camera to the
 * target pose and hands over to SpawnConfetti; if the main camera or the target pose is missing,
 * confetti starts at once. The routines share mainCamera_, a reference tested again after each
 * wait because the camera may vanish in between.
 */
#include "flow/FinishScript.h"

#include "analytics/LevelReport.h"
#include "flow/FlowBridge.h"
#include "flow/NextLevel.h"
#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace rs {

namespace {
constexpr float kPi = 3.1415927f;
} // namespace

// Fast at first, slow at the end: x = 0.5 already gives 1 - 0.125 = 0.875. DoTransition turns the
// camera by this curve while the position is only half way, so the view faces its target early.
float FinishScript::EaseOutCubic(float x) {
    const float a = 1.0f - x;
    return 1.0f - a * a * a;
}

float FinishScript::EaseInOutCubic(float x) {
    // The two branches meet without a jump: at x = 0.5 the first formula gives 4 * 0.125 = 0.5 and
    // the second 1 - 1 / 2 = 0.5.
    if (x < 0.5f)
        return 4.0f * x * x * x;
    const float a = 2.0f - 2.0f * x;
    return 1.0f - a * a * a / 2.0f;
}

// Slow at both ends: 0 gives 0, 0.25 gives about 0.146, 0.5 gives 0.5 and 1 gives 1.
float FinishScript::EaseInOutSine(float x) {
    return -(std::cos(kPi * x) - 1.0f) / 2.0f;
}

void FinishScript::OnTriggerEnter(Collider& other) {
    if (hasBeenReached_ || !other.gameObject().CompareTag("Player"))
        return;
    const std::string where = "FinishScript on " + gameObject().Path() + ": ";
    UIManager* ui = UIManager::instance();
    if (ui && ui->BattleEnded())
        return; // lost already: a battle ends once
    // The report names the level played, before the win advances the record.
    NextLevel::SendFinishEvent(100.0f, LevelReport::ResultWin);
    if (ui)
        ui->ShowWinScreen();
    else
        Log::Error(where + "no screens controller (UIManager) to show the win screen");
    FlowBridge::TeamWin(transform().position());
    mainCamera_ = Camera::main();
    if (Camera* camera = mainCamera_.Get())
        FlowBridge::DisableCameraFollow(*camera);
    // Set only past the early returns, so an entry by another collider or after the battle's end
    // does not use up the single run.
    hasBeenReached_ = true;
    if (!mainCamera_ || !targetCameraTransform) {
        Log::Error(where + (mainCamera_ ? "no targetCameraTransform" : "no main camera") +
                   "; the victory flight is skipped");
        StartRoutine(SpawnConfetti());
        return;
    }
    StartRoutine(DoTransition(transitionTime));
}

Routine FinishScript::DoTransition(float duration) {
    // Needs mainCamera_ and targetCameraTransform, which OnTriggerEnter checks first. Both end
    // poses are copied before the loop, so each step blends between fixed poses and not from the
    // camera's last one.
    Transform& camera = mainCamera_->transform();
    const Vec3 startPosition = camera.position();
    const Quat startRotation = camera.rotation();
    const Vec3 targetPosition = targetCameraTransform->position();
    const Quat targetRotation = targetCameraTransform->rotation();
    // On a landscape screen the win panel stands at the right: the view slides so that the squad
    // stands beside it, not behind it.
    const Vec2 startShift = mainCamera_->landscapeLensShift;
    const Vec2 targetShift = landscapeVictoryLensShift;
    float i = 0.0f;
    while (true) {
        // A camera lost during the wait ends the routine here, without confetti.
        if (!mainCamera_)
            co_return;
        const float move = math::Clamp01(EaseInOutSine(i));
        mainCamera_->transform().SetPosition(startPosition + (targetPosition - startPosition) * move);
        mainCamera_->transform().SetRotation(math::Lerp(startRotation, targetRotation, EaseOutCubic(i)));
        mainCamera_->landscapeLensShift = startShift + (targetShift - startShift) * move;
        co_await WaitForFixedUpdate{};
        // A flight of 0 s or less ends at the first step.
        i = duration > 0.0f ? i + Time::unscaledDeltaTime() / duration : 1.0f;
        if (i >= 1.0f)
            break;
    }
    if (mainCamera_) {
        // The last blended step had i below 1, so the exact end pose is written here.
        mainCamera_->transform().SetPositionAndRotation(targetPosition, targetRotation);
        mainCamera_->landscapeLensShift = targetShift;
    }
    StartRoutine(SpawnConfetti());
}

Routine FinishScript::SpawnConfetti() {
    for (int i = 0; i < amountOfConfettiSpawns; ++i) {
        ParticleSystem* effect = confettiEffect.Get();
        // Checked before each burst, since the effect or a point can be destroyed during the wait;
        // a failure ends the remaining bursts too.
        if (!effect || confettiSpawnPoints.size() < 2 || !confettiSpawnPoints[0] || !confettiSpawnPoints[1]) {
            Log::Error("FinishScript on " + gameObject().Path() +
                       ": confettiEffect and two confettiSpawnPoints are needed for the confetti");
            co_return;
        }
        World& world = gameObject().world();
        for (int point = 0; point < 2; ++point) {
            const Transform& at = *confettiSpawnPoints[static_cast<size_t>(point)];
            if (GameObject* copy = world.Instantiate(effect->gameObject(), at.position(), at.rotation()))
                world.Destroy(copy, effect->duration);
        }
        // With the defaults, 3 bursts and 0.5 s, they come at 0, 0.5 and 1 s.
        co_await WaitForSeconds{timeBetweenConfetties};
    }
}

void FinishScript::OnDestroy() {
    StopAllRoutines();
}

void FinishScript::Register(TypeBuilder<FinishScript>& type) {
    type.Field("targetCameraTransform", &FinishScript::targetCameraTransform,
               "The camera's pose at the end of the victory flight (an empty object, \"VictoryView\", a few "
               "metres past the finish looking back).")
        .Field("transitionTime", &FinishScript::transitionTime,
               "Seconds of the victory camera flight; 1 to 5.", {0})
        .Field("timeBetweenConfetties", &FinishScript::timeBetweenConfetties,
               "Seconds between two confetti bursts; 0.2 to 1.", {0})
        .Field("amountOfConfettiSpawns", &FinishScript::amountOfConfettiSpawns,
               "Confetti bursts after the flight; 1 to 5.", {0, 100})
        .Field("confettiEffect", &FinishScript::confettiEffect,
               "The confetti effect template (\"templates/flow/Confetti.json\", component ParticleSystem).")
        .Field("confettiSpawnPoints", &FinishScript::confettiSpawnPoints,
               "Where the confetti bursts (the first two are used: \"ConfettiLeft\", \"ConfettiRight\").")
        .Field("landscapeVictoryLensShift", &FinishScript::landscapeVictoryLensShift,
               "On a landscape screen, the camera's lens shift at the end of the flight, in halves of the "
               "screen; the default frames the squad left of the win panel.");
}

} // namespace rs
