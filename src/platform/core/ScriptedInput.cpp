/*
 * Replays a script's events into Input and the engine, with one call of Apply for each frame. A
 * call first releases the keys and the press left by the call before, then plays its own frame's
 * events, and returns false if one of them is a quit. Object paths become screen points through a
 * resolver shared by the whole process; until one is set, no press finds its control.
 */
#include "platform/core/ScriptedInput.h"

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

namespace rs {
namespace {
ScriptedInput::PressResolver& Resolver() {
    static ScriptedInput::PressResolver resolver;
    return resolver;
}
} // namespace

void ScriptedInput::SetPressResolver(PressResolver resolver) {
    Resolver() = std::move(resolver);
}

std::optional<Vec2> ScriptedInput::PressPoint(const std::string& objectPath) {
    return Resolver() ? Resolver()(objectPath) : std::nullopt;
}

bool ScriptedInput::Apply(int64_t frame, Engine& engine) {
    // Releases come before new events, so a key scripted on two frames running goes up and down
    // again instead of staying held.
    for (KeyCode key : releaseKeys_) {
        Input::KeyUp(key);
    }
    releaseKeys_.clear();
    if (releasePress_) {
        Input::PointerUp(*releasePress_);
        releasePress_.reset();
    }
    bool keepGoing = true;
    for (const InputEvent* e : script_.EventsAt(frame)) {
        switch (e->kind) {
        case InputEvent::Kind::Touch:
            if (e->action == "began") {
                Input::PointerDown(e->position);
            } else if (e->action == "moved" || e->action == "stationary") {
                Input::PointerMove(e->position);
            } else {
                Input::PointerUp(e->position, e->action == "canceled");
            }
            break;
        case InputEvent::Kind::Mouse:
            if (e->action == "down") {
                Input::PointerDown(e->position);
            } else if (e->action == "held") {
                Input::PointerMove(e->position);
            } else {
                Input::PointerUp(e->position);
            }
            break;
        case InputEvent::Kind::Key:
            Input::KeyDown(e->key);
            releaseKeys_.push_back(e->key);
            break;
        case InputEvent::Kind::Focus:
            engine.SetFocus(e->action == "gained");
            break;
        case InputEvent::Kind::Pause:
            engine.SetPaused(e->action == "on");
            break;
        case InputEvent::Kind::Quit:
            // The loop goes on, so the frame's remaining events still apply before the caller
            // learns of the quit.
            keepGoing = false;
            break;
        case InputEvent::Kind::Press: {
            const std::optional<Vec2> point = PressPoint(e->path);
            if (!point) {
                Log::Error("input line " + std::to_string(e->line) + ": no interface control at \"" +
                           e->path + "\" to press");
                // Leaves only the switch: this press is dropped and later events still run.
                break;
            }
            Input::PointerDown(*point);
            // The point is kept, not the path, so the release lands where the press did even if
            // the control has moved or gone.
            releasePress_ = *point;
            break;
        }
        }
    }
    return keepGoing;
}

} // namespace rs
