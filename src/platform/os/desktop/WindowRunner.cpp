#include "platform/os/WindowRunner.h"

#include "platform/app/DevOverlay.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/app/PlatformModules.h"
#include "platform/app/TouchGestures.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/ScriptedInput.h"
#include "platform/core/Vibration.h"
#include "platform/os/GlWindow.h"
#include "platform/os/QuitSignal.h"
#include "platform/os/Vibrator.h"
#include "platform/os/WindowHost.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace rs {
namespace {

KeyCode FromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    default:
        return KeyCode::None;
    }
}

// How a run ended: its status, and whether it had a window (an exit hook applies only then).
struct LoopResult {
    int status = 0;
    bool played = false;
};

// The frame loop as a coroutine that suspends after each frame: its state lives in the coroutine's
// frame on the heap, so that in a browser, where the page calls one frame per animation frame and
// the stack is unwound in between, it outlives the call that started it.
class LoopTask {
public:
    struct promise_type {
        LoopResult result;
        LoopTask get_return_object() {
            return LoopTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(LoopResult r) { result = r; }
        void unhandled_exception() { throw; }
    };
    explicit LoopTask(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    LoopTask(LoopTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    LoopTask(const LoopTask&) = delete;
    LoopTask& operator=(const LoopTask&) = delete;
    LoopTask& operator=(LoopTask&&) = delete;
    ~LoopTask() {
        if (handle_) {
            handle_.destroy();
        }
    }
    bool Done() const { return handle_.done(); }
    void Resume() { handle_.resume(); }
    LoopResult Result() const { return handle_.promise().result; }

private:
    std::coroutine_handle<promise_type> handle_;
};

// Window coordinates (top-left origin) to drawable pixels from the lower-left.
Vec2 ToScreen(const GlWindow& window, float x, float y) {
    const Vec2 drawable = window.DrawableSize();
    const Vec2 size = window.WindowSize();
    const float sx = size.x > 0 ? drawable.x / size.x : 1.0f;
    const float sy = size.y > 0 ? drawable.y / size.y : 1.0f;
    return Vec2{x * sx, drawable.y - y * sy};
}

LoopTask RunLoop(Engine& engine, const CommandLine options, const WindowRunner::FrameHook hook) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    GlWindow window;
    GlWindowSettings settings;
    settings.width = options.screenWidth;
    settings.height = options.screenHeight;
    settings.gles = options.gles;
    WindowHost::PrepareWindow(settings);
    if (Assets::Exists("icons/ringsquad-64.png")) {
        if (auto icon = Image::Load("icons/ringsquad-64.png"); icon && icon->width == icon->height) {
            settings.iconPixels = std::move(icon->pixels);
            settings.iconSize = icon->width;
        }
    }
    // A tall window on a short desktop: keep the portrait shape, fit the height.
    SDL_Rect bounds;
    // (The offscreen driver's pretend display says nothing about a real screen: keep the size.)
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool offscreen = driver && std::string_view(driver) == "offscreen";
    if (!offscreen && SDL_Init(SDL_INIT_VIDEO) == 0 && SDL_GetDisplayUsableBounds(0, &bounds) == 0 &&
        bounds.h > 0 && settings.height > bounds.h - 40) {
        const float fit = static_cast<float>(bounds.h - 40) / static_cast<float>(settings.height);
        settings.width = std::max(160, static_cast<int>(static_cast<float>(settings.width) * fit));
        settings.height = std::max(284, static_cast<int>(static_cast<float>(settings.height) * fit));
    }
    if (!window.Open(settings)) {
        Log::Error("no window could be opened: " + window.Error());
        Log::Error("run without a window with: ringsquad --headless (or scripts/play on a machine without a "
                   "display)");
        co_return LoopResult{3, false};
    }
    auto* render = engine.GetSystem<RenderSystem>();
    if (!render || !render->StartRendering()) {
        Log::Error("the renderer could not start on " + window.GlRenderer());
        co_return LoopResult{3, false};
    }
    ConnectRendering(engine);
    // Vibration through the device's vibrator while the window lives (headless runs have none).
    struct VibratorScope {
        VibratorScope() { Vibration::SetVibrator(Vibrator::ForThisDevice()); }
        ~VibratorScope() { Vibration::SetVibrator(nullptr); }
    } vibrator;
    DevOverlay overlay;
    overlay.Start(window.Handle(), window.Context());

    HeadlessRunner::Start start;
    if (const int status = HeadlessRunner::Prepare(engine, options, start); status != 0) {
        co_return LoopResult{status, true};
    }
    auto& script = start.script;
    const int requested = start.requestedScene;
    const Vec2 drawable = window.DrawableSize();
    Screen::SetSize(static_cast<int>(drawable.x), static_cast<int>(drawable.y));
    if (!engine.LoadSceneNow(0)) {
        co_return LoopResult{1, true};
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    // The window's own mouse button or finger is down: losing focus then cancels the press.
    bool windowPointerDown = false;
    // Development builds: taps of several fingers stand in for the developer keys.
    TouchGestures gestures;
    std::vector<KeyCode> keysToRelease;
    auto toggleOverlay = [&] {
        overlay.Toggle();
        // While the overlay is open, touches also move SDL's mouse so that its buttons can be tapped
        // (the game ignores those mouse events).
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, overlay.Visible() ? "1" : "0");
    };
    bool running = true;
    // Frames added to a --frames run so that its screenshot shows a whole frame at the window's
    // final size (F11 or a resize in the last frame changes the size under the frame just drawn).
    int64_t extraFrames = 0;
    Vec2 size = window.DrawableSize();
    Vec2 previousSize = size;
    int64_t frame = 0;
    // One frame: events, the engine, the overlay, the picture. False when the run is over.
    auto step = [&]() -> bool {
        for (KeyCode key : keysToRelease) {
            Input::KeyUp(key);
        }
        keysToRelease.clear();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (overlay.HandleEvent(event)) {
                continue;
            }
            switch (event.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
                    !overlay.TakePlacementPress(ToScreen(window, static_cast<float>(event.button.x),
                                                         static_cast<float>(event.button.y)))) {
                    Input::PointerDown(ToScreen(window, static_cast<float>(event.button.x),
                                                static_cast<float>(event.button.y)));
                    windowPointerDown = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                    windowPointerDown = false;
                    Input::PointerUp(ToScreen(window, static_cast<float>(event.button.x),
                                              static_cast<float>(event.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID) {
                    Input::PointerMove(ToScreen(window, static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 d = window.DrawableSize();
                const Vec2 p{event.tfinger.x * d.x, (1.0f - event.tfinger.y) * d.y};
#ifdef RS_DEVELOPMENT_BUILD
                const Vec2 share{event.tfinger.x, event.tfinger.y};
                const double seconds = static_cast<double>(event.tfinger.timestamp) / 1000.0;
                if (event.type == SDL_FINGERDOWN) {
                    gestures.FingerDown(event.tfinger.fingerId, share, seconds);
                } else if (event.type == SDL_FINGERMOTION) {
                    gestures.FingerMove(event.tfinger.fingerId, share);
                } else if (const int fingers = gestures.FingerUp(event.tfinger.fingerId, seconds);
                           fingers == 3) {
                    toggleOverlay();
                } else if (fingers == 4) {
                    window.SetFullscreen(!window.IsFullscreen());
                }
#endif
                if (event.type == SDL_FINGERDOWN && !fingerDown) {
                    fingerDown = true;
                    windowPointerDown = true;
                    finger = event.tfinger.fingerId;
                    Input::PointerDown(p);
                } else if (fingerDown && event.tfinger.fingerId == finger) {
                    if (event.type == SDL_FINGERUP) {
                        fingerDown = false;
                        windowPointerDown = false;
                        Input::PointerUp(p, WindowHost::TouchCanceled(event.tfinger.fingerId));
                    } else {
                        Input::PointerMove(p);
                    }
                }
                break;
            }
            case SDL_KEYDOWN:
                if (event.key.repeat) {
                    break;
                }
                Input::KeyDown(FromSdl(event.key.keysym.sym));
                break;
            case SDL_KEYUP:
                Input::KeyUp(FromSdl(event.key.keysym.sym));
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.SetFocus(false, windowPointerDown);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    engine.SetPaused(true, windowPointerDown);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    engine.SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    running = false;
                    break;
                default:
                    break;
                }
                break;
            default:
                break;
            }
        }
        if (script && !script->Apply(frame, engine)) {
            running = false;
        }
        if (hook) {
            hook(engine, frame);
        }
        if (frame == 0 && requested > 0) {
            engine.RequestScene(requested, true);
        }
        previousSize = size;
        size = window.DrawableSize();
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        WindowHost::BeforeFrame(window, engine.time().vSyncCount, options.safeArea.has_value());
        const auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::clamp(dt, 0.0f, 0.1f); // a stall (a dragged window) is not a jump in game time
        if (frame == 0) {
            dt = 1.0f / 60.0f;
        }
        const bool lastFrame = options.frames && frame + 1 == *options.frames + extraFrames;
        engine.Frame(dt);
        // The window's own keys, from the engine's input so that scripted keys work too.
        if (Input::GetKeyDown(KeyCode::F1)) {
            toggleOverlay();
        }
        if (Input::GetKeyDown(KeyCode::F11)) {
            window.SetFullscreen(!window.IsFullscreen());
        }
        overlay.Draw(engine);
        for (KeyCode key : overlay.TakePressedKeys()) {
            // Pressed now, seen by the next frame, released the frame after.
            if (key == KeyCode::F11) {
                window.SetFullscreen(!window.IsFullscreen());
            } else {
                Input::KeyDown(key);
                keysToRelease.push_back(key);
            }
        }
        if (lastFrame && !options.screenshotFile.empty()) {
            SDL_PumpEvents();
            // The GL drawable follows a new window size a frame late: wait until the size has held
            // for the whole of the frame just drawn.
            if ((window.DrawableSize() != size || size != previousSize) && extraFrames < 5) {
                ++extraFrames;
            } else if (render->TakeScreenshotNow(options.screenshotFile, [&] { overlay.DrawAgain(); })) {
                Log::Info("Screenshot written to " + options.screenshotFile);
                // The pictured frame's cost, for judging a level against the draw-call budget.
                const RenderStats& stats = render->Stats();
                Log::Info("Screenshot frame: " + std::to_string(stats.drawCalls) + " draw calls (shadow " +
                          std::to_string(stats.shadowDrawCalls) + ", scene " +
                          std::to_string(stats.sceneDrawCalls) + ", particles " +
                          std::to_string(stats.particleDrawCalls) + ", interface " +
                          std::to_string(stats.uiDrawCalls) + "), " + std::to_string(stats.visibleItems) +
                          " items drawn");
            }
        }
        window.SwapBuffers();
        if (engine.QuitRequested()) {
            running = false;
        }
        if (const int signal = QuitSignal::Received(); signal && running) {
            Log::Info(std::string("quitting on ") + QuitSignal::Name(signal));
            running = false;
        }
        if (frame == 0) {
            WindowHost::FirstFrameDrawn();
        }
        ++frame;
        return running && (!options.frames || frame < *options.frames + extraFrames);
    };
    auto finish = [&]() -> int {
        if (!options.frames && !options.screenshotFile.empty()) {
            render->TakeScreenshotNow(options.screenshotFile, [&] { overlay.DrawAgain(); });
        }
        engine.Quit();
        if (!options.dumpFile.empty() && !HeadlessRunner::WriteDump(engine, options.dumpFile)) {
            return 1;
        }
        overlay.Stop();
        render->StopRendering();
        // As headless: a scene that could not be started is a failed run.
        return engine.ActiveSceneIndex() < 0 || engine.FailedLoads() > 0 ? 1 : 0;
    };
    bool more = !options.frames || *options.frames > 0;
    while (more) {
        more = step();
        if (more) {
            co_await std::suspend_always{};
        }
    }
    co_return LoopResult{finish(), true};
}

} // namespace

int WindowRunner::Run(Engine& engine, const CommandLine& options, FrameHook hook, ExitHook then) {
    // Shared by the steps: in a browser they outlive this call.
    auto task = std::make_shared<LoopTask>(RunLoop(engine, options, std::move(hook)));
    auto exitHook = std::make_shared<ExitHook>(std::move(then));
    return WindowHost::Run([task] { return task->Done(); },
                           [task] {
                               task->Resume();
                               return !task->Done();
                           },
                           [task, exitHook] {
                               const LoopResult result = task->Result();
                               return result.played && *exitHook ? (*exitHook)(result.status) : result.status;
                           });
}

} // namespace rs
