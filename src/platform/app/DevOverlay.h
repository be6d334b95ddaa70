#pragma once

#include "platform/core/Input.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

union SDL_Event;
struct SDL_Window;

namespace rs {

class Engine;
class GameObject;
class SceneEditor;

// The developer overlay (F1), on Dear ImGui: frames per second, frame, physics, update and render
// times, draw calls, object counts, and the scene tree with every component's registered fields,
// editable while the game runs. Extra text (the level reports) can be added by the game.
class DevOverlay {
public:
    DevOverlay();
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
    // Draws on top of the frame that was just rendered. The errors of a refused live reload are shown
    // even while the overlay is hidden.
    void Draw(Engine& engine);
    // Draws what the last Draw drew once more, into whatever target is bound (screenshots).
    void DrawAgain();
    // While "place at the next click" is on, the next press in the game's area (pixels from the
    // lower-left corner) adds the chosen template there; true when it was taken.
    bool TakePlacementPress(Vec2 pointer) {
        if (!visible_ || !placing_ || !editor_) {
            return false;
        }
        PlaceAtPointer(pointer);
        return true;
    }

    // Text shown in the overlay's "Reports" section (replaces the previous text of that title).
    static void SetReport(const std::string& title, const std::string& text);

private:
    void DrawObject(GameObject& object);
    void DrawEditor(Engine& engine);
    void DrawLiveReloadErrors(Engine& engine);
    void PlaceAtPointer(Vec2 pointer);
    bool started_ = false;
    bool visible_ = false;
    std::vector<KeyCode> pressed_;
    std::unique_ptr<SceneEditor> editor_;
    std::vector<std::string> templates_;
    std::string chosenTemplate_;
    std::string status_;
    bool placing_ = false;
    bool drewLastFrame_ = false;
};

} // namespace rs
