// What the page and its tests may ask the running game: where on the screen an object is, by its path
// in the scene (web/page.js wraps it as Module.rsPressPoint), and what the page tells it (hidden or
// shown, handed over to another tab).

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

#include <emscripten.h>

// Writes the point in screen pixels from the lower-left to out[0..1] and returns the screen's height,
// or 0 when `path` names nothing on the screen: an interface control (where a press on it lands) or
// else an object of the scene (where the main camera shows it).
extern "C" EMSCRIPTEN_KEEPALIVE int rs_web_press_point(const char* path, float* out) {
    std::optional<rs::Vec2> point = rs::ScriptedInput::PressPoint(path);
    if (!point) {
        rs::Engine* engine = rs::Engine::Current();
        rs::GameObject* object = engine != nullptr ? engine->world().Find(path) : nullptr;
        const rs::Camera* camera = rs::Camera::main();
        if (object != nullptr && object->activeInHierarchy() && camera != nullptr) {
            const rs::Vec3 p = camera->WorldToScreenPoint(object->transform().position());
            if (p.z > 0.0f) {
                point = rs::Vec2{p.x, p.y};
            }
        }
    }
    if (!point) {
        return 0;
    }
    out[0] = point->x;
    out[1] = point->y;
    return rs::Screen::height();
}

// Writes the world position of the object at `path` to out[0..2]; 0 when there is no such object.
extern "C" EMSCRIPTEN_KEEPALIVE int rs_web_world_position(const char* path, float* out) {
    rs::Engine* engine = rs::Engine::Current();
    rs::GameObject* object = engine != nullptr ? engine->world().Find(path) : nullptr;
    if (object == nullptr) {
        return 0;
    }
    const rs::Vec3 p = object->transform().position();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return 1;
}

// The page hidden (another app or tab, the phone locked) is the app paused, as on a phone: at once,
// from the page's visibilitychange (a hidden page gets no animation frames). Shown again, a battle
// stays paused until the player resumes it.
extern "C" EMSCRIPTEN_KEEPALIVE void rs_web_page_visible(int visible) {
    rs::Engine* engine = rs::Engine::Current();
    if (engine == nullptr) {
        return;
    }
    if (visible == 0) {
        engine->SetFocus(false);
        engine->SetPaused(true);
    } else {
        engine->SetPaused(false);
        engine->SetFocus(true);
    }
}

// Another tab takes the game over (web/storage.js): this one pauses, as when the page is hidden (the
// save is written and copied to IndexedDB, the battle's pause panel opens), and its frame loop stops.
extern "C" EMSCRIPTEN_KEEPALIVE void rs_web_hand_over() {
    if (rs::Engine* engine = rs::Engine::Current()) {
        engine->SetFocus(false);
        engine->SetPaused(true);
    }
    emscripten_pause_main_loop();
}
