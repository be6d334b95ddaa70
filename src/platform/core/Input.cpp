/*
 * Turns pointer and key events into one picture of the input per frame. The feed calls only queue
 * what happened; BeginFrame drains the queues into the held, down, up and delta values, and the
 * query calls read those without changing them, so answers stay the same until the next
 * BeginFrame, NewScreen or Reset. Everything lives in one shared state. BeginFrame has to run once
 * a frame before the queries, or presses and releases linger from the frame before.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <string>

namespace rs {
namespace {

enum class Transition { Down, Move, Up, Cancel };
struct QueuedTransition {
    Transition kind;
    Vec2 position;
};

struct InputState {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    bool canceled = false;
    bool moved = false;
    bool heldOff = false;      // the last press began during a new screen's hold-off
    float holdOff = 0.0f;      // real seconds a new screen still refuses presses
    bool holdOffFresh = false; // the hold-off was set after the last BeginFrame
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    std::deque<QueuedTransition> transitions;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown{};
    std::vector<KeyCode> pendingDown;
    std::vector<KeyCode> pendingUp;
};

// Built on the first call, so input can be fed or queried however early that happens.
InputState& State() {
    static InputState state;
    return state;
}

const char* const kKeyNames[] = {
    "None", "A",     "B",      "C",      "D",   "E",         "F",    "G",     "H",   "I",    "J",  "K",
    "L",    "M",     "N",      "O",      "P",   "Q",         "R",    "S",     "T",   "U",    "V",  "W",
    "X",    "Y",     "Z",      "0",      "1",   "2",         "3",    "4",     "5",   "6",    "7",  "8",
    "9",    "Space", "Return", "Escape", "Tab", "Backspace", "Left", "Right", "Up",  "Down", "F1", "F2",
    "F3",   "F4",    "F5",     "F6",     "F7",  "F8",        "F9",   "F10",   "F11", "F12"};
// Guards the number of names only: a new key also needs its name at the same position as in
// KeyCode, since both lookups go by index.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(KeyCode::Count));

} // namespace

KeyCode Input::KeyFromName(std::string_view name) {
    // Starts at 1 because None doubles as the answer for an unknown name. Case is ignored, so
    // "escape" finds Escape, but the length must match.
    for (size_t i = 1; i < static_cast<size_t>(KeyCode::Count); ++i) {
        const std::string_view candidate = kKeyNames[i];
        if (candidate.size() == name.size()) {
            bool same = true;
            for (size_t c = 0; c < name.size(); ++c) {
                same = same && std::toupper(static_cast<unsigned char>(candidate[c])) ==
                                   std::toupper(static_cast<unsigned char>(name[c]));
            }
            if (same) {
                return static_cast<KeyCode>(i);
            }
        }
    }
    return KeyCode::None;
}

const char* Input::KeyName(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    return index < static_cast<size_t>(KeyCode::Count) ? kKeyNames[index] : "None";
}

void Input::PointerDown(Vec2 position) {
    State().transitions.push_back({Transition::Down, position});
}
void Input::PointerMove(Vec2 position) {
    State().transitions.push_back({Transition::Move, position});
}
void Input::PointerUp(Vec2 position, bool canceled) {
    State().transitions.push_back({canceled ? Transition::Cancel : Transition::Up, position});
}

void Input::KeyDown(KeyCode key) {
    State().pendingDown.push_back(key);
}
void Input::KeyUp(KeyCode key) {
    State().pendingUp.push_back(key);
}

void Input::CancelPointer() {
    InputState& s = State();
    s.transitions.clear();
    // The queued moves are gone, so the cancel happens at the last applied position. With no press
    // held, BeginFrame drops it.
    s.transitions.push_back({Transition::Cancel, s.position});
}

void Input::NewScreen(float holdOff) {
    InputState& s = State();
    // The held press stays with the old screen: released without a word, its own release ignored.
    s.held = false;
    s.wentDown = false;
    s.wentUp = false;
    s.moved = false;
    s.holdOff = holdOff;
    // The queue is left alone: a press already waiting in it still reaches the new screen, where
    // the hold-off marks it.
    s.holdOffFresh = holdOff > 0.0f;
}

bool Input::TakesPresses() {
    return State().holdOff <= 0.0f;
}

bool Input::PressHeldOff() {
    const InputState& s = State();
    return (s.held || s.wentUp) && s.heldOff;
}

void Input::BeginFrame(float unscaledDelta) {
    InputState& s = State();
    // The first BeginFrame after NewScreen leaves the hold-off whole, because its delta is not
    // part of the new screen's time. With 0.35 and frames of 0.1 the value goes 0.35, 0.25, 0.15,
    // 0.05, 0, so presses count again from the fifth frame.
    if (s.holdOffFresh) {
        s.holdOffFresh = false;
    } else if (s.holdOff > 0.0f) {
        s.holdOff = std::max(0.0f, s.holdOff - unscaledDelta);
    }
    s.wentDown = false;
    s.wentUp = false;
    s.canceled = false;
    s.moved = false;
    const Vec2 previous = s.position;
    // Moves apply up to the second press or release in the queue; one press or release per frame.
    bool pressOrRelease = false;
    while (!s.transitions.empty()) {
        const QueuedTransition t = s.transitions.front();
        if (t.kind == Transition::Move) {
            s.position = t.position;
            // Compared with the position at the start of the frame, and only for a press held
            // since an earlier frame, so hovering or the press itself is not a move.
            s.moved = s.moved || (s.held && !s.wentDown && t.position != previous);
            s.transitions.pop_front();
            continue;
        }
        // The second press or release stays at the front for the next frame, with everything
        // behind it. Down, Move, Up, Down takes three frames: Down and Move, then Up, then Down.
        if (pressOrRelease) {
            break;
        }
        // Set before the checks below, so a press or release that is ignored, such as an Up with
        // nothing held, still uses up the frame's turn.
        pressOrRelease = true;
        s.transitions.pop_front();
        if (t.kind == Transition::Down && !s.held) {
            // Fixed at the moment of the press: it stays held off until released, even if the
            // hold-off runs out meanwhile.
            s.heldOff = s.holdOff > 0.0f;
            s.held = true;
            s.wentDown = true;
            s.position = t.position;
        } else if (t.kind != Transition::Down && s.held) {
            s.held = false;
            s.wentUp = true;
            s.canceled = t.kind == Transition::Cancel;
            s.position = t.position;
        }
    }
    if (s.wentDown || s.wentUp) {
        s.moved = false;
    }
    // A press reports no movement, otherwise the jump from the last release would look like a
    // drag: released at (100, 100) and pressed at (300, 50) would give (200, -50). A release keeps
    // its delta, so the final stretch of a drag is not lost.
    s.delta = s.wentDown ? Vec2{0.0f} : s.position - previous;
    s.keyDown.fill(false);
    // Downs are applied before ups, so a key tapped between two frames still shows in keyDown for
    // one frame while keyHeld ends false.
    for (KeyCode key : s.pendingDown) {
        const auto i = static_cast<size_t>(key);
        if (i < s.keyDown.size()) {
            s.keyDown[i] = true;
            s.keyHeld[i] = true;
        }
    }
    for (KeyCode key : s.pendingUp) {
        const auto i = static_cast<size_t>(key);
        if (i < s.keyHeld.size()) {
            s.keyHeld[i] = false;
        }
    }
    s.pendingDown.clear();
    s.pendingUp.clear();
}

void Input::Reset() {
    State() = InputState{};
}

int Input::touchCount() {
    const InputState& s = State();
    // The frame of the release still counts as a touch, so that callers looping over the touches
    // get to see Ended or Canceled.
    return (s.held || s.wentUp) ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    const InputState& s = State();
    Touch touch;
    if (index != 0) {
        return touch;
    }
    touch.position = s.position;
    touch.deltaPosition = s.delta;
    if (s.wentDown) {
        touch.phase = TouchPhase::Began;
    } else if (s.wentUp) {
        touch.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else if (s.moved) {
        touch.phase = TouchPhase::Moved;
    } else {
        touch.phase = TouchPhase::Stationary;
    }
    return touch;
}

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().wentDown;
}
bool Input::GetMouseButton(int button) {
    return button == 0 && State().held;
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().wentUp;
}
Vec2 Input::mousePosition() {
    return State().position;
}

bool Input::GetKeyDown(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    // The bound covers values outside the enum; a negative one becomes a huge index and reads as
    // not pressed.
    return i < State().keyDown.size() && State().keyDown[i];
}

bool Input::GetKey(KeyCode key) {
    const auto i = static_cast<size_t>(key);
    return i < State().keyHeld.size() && State().keyHeld[i];
}

bool Input::anyKeyDown() {
    for (bool down : State().keyDown) {
        if (down) {
            return true;
        }
    }
    return false;
}

} // namespace rs
