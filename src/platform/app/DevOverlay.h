#pragma once

#include "platform/Input.h"

#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace rs {

class Engine;
class GameObject;

// The developer overlay (F1), on Dear ImGui: frames per second, frame, physics, update and render
// times, draw calls, object counts, and the scene tree with every component's registered fields,
// editable while the game runs. Extra text (the level reports) can be added by the game.
class DevOverlay {
public:
    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Needs the window's GL context current.
    bool Start(SDL_Window* window, void* glContext);
    void Stop();
    // Returns true when the overlay took the event (the game should not see it).
    bool HandleEvent(const SDL_Event& event);
    void Toggle() { visible_ = !visible_; }
    // The developer keys pressed with the overlay's buttons since the last call (touch screens have
    // no B, K, S, G or F11).
    std::vector<KeyCode> TakePressedKeys();
    bool Visible() const { return visible_; }
    // Draws on top of the frame that was just rendered.
    void Draw(Engine& engine);

    // Text shown in the overlay's "Reports" section (replaces the previous text of that title).
    static void SetReport(const std::string& title, const std::string& text);

private:
    void DrawObject(GameObject& object);
    bool started_ = false;
    bool visible_ = false;
    std::vector<KeyCode> pressed_;
};

} // namespace rs
