#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rs {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f}; // pixels from the lower-left corner
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// The first touch and mouse button 0 are one pointer: a touch shows as mouse button 0 and the mouse
// as touch 0, so both paths of the game work with either. At most one press or release takes effect
// per frame (a quick click spans two frames), so no frame misses a Began or Ended.
//
// A press belongs to the screen it began on. When the system takes the pointer away (the window
// loses focus, the application is paused) the press ends as Canceled, as a phone cancels its touches.
// When a new screen (scene) appears, a press still held is let go without a release, so it never
// acts on the new screen; and on a screen that follows a tap, a press made in its first
// kNewScreenHoldOff seconds is held off (PressHeldOff): the controls that act on a tap (interface
// buttons, the merge grid) ignore it, so the second tap of a double tap does not land on them. The
// battle's steering, which does nothing without a held drag, takes such a press as usual.
class Input {
public:
    static constexpr float kNewScreenHoldOff = 0.35f;

    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool anyKeyDown();

    static KeyCode KeyFromName(std::string_view name);
    static const char* KeyName(KeyCode key);

    // Event feed (window events or the scripted input), applied at the next BeginFrame.
    static void PointerDown(Vec2 position);
    static void PointerMove(Vec2 position);
    static void PointerUp(Vec2 position, bool canceled = false);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // Ends a held press as Canceled at the next BeginFrame; queued pointer events are dropped and the
    // pointer's own later release is not reported.
    static void CancelPointer();
    // A new screen took over: see the class comment. `holdOff` is in real seconds, counted from the
    // frame after this call.
    static void NewScreen(float holdOff);
    // False while a new screen's hold-off lasts (a press now would be held off).
    static bool TakesPresses();
    // The press held (or released this frame) began during a new screen's hold-off.
    static bool PressHeldOff();
    // `unscaledDelta`: the frame's real time, which runs the new screen's hold-off down.
    static void BeginFrame(float unscaledDelta = 0.0f);
    static void Reset();
};

} // namespace rs
