// The battle crowd on the CPU with the shipped models: 300 fighters (50 of each unit level, each
// running its model's animation), 40 opponents of the four kinds, two towers and a field of props,
// seen from the battle camera. One frame's animation of every fighter (the engine frame), the
// collection of every renderer into the frame (BuildFrame) and the renderer's draw calls for it.
#include "TestEngine.h"
#include "platform/animation/AnimationModule.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/os/GlWindow.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace rs {
namespace {

// Builds one scene object as JSON text. The arguments are pasted in unescaped, so a name, model or
// clip containing a quote or backslash would break the scene. The model name is used twice:
// "fighter_1" with "Run" gives the model "models/fighter_1.glb" and the clip
// "models/fighter_1.glb#Run". Every placed object also carries a Gun child with its own model.
std::string Placed(const std::string& name, const std::string& model, const std::string& clip, float x,
                   float z) {
    return R"({"name": ")" + name + R"(", "model": "models/)" + model + R"(.glb", "position": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) +
           R"(], "components": [{"type": "Animation", "clip": "models/)" + model + ".glb#" + clip +
           R"(", "playAutomatically": true}], "children": [{"name": "Gun", "position": [0.42, 1.24, 0.39],
             "scale": 1.95, "model": "models/gun_rifle.glb"}]})";
}

std::string CrowdScene() {
    std::string objects = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 13, -13.5],
        "rotation": [33, 0, 0], "components": [{"type": "Camera", "fieldOfView": 55}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "shadows": true}]},
      {"name": "Ground", "scale": [12, 1, 12], "components": [{"type": "MeshRenderer", "mesh": "Plane"}]})";
    for (int i = 0; i < 300; ++i) {
        // Rings of 1.5 m around the squad's centre, as the levels lay the squad out.
        const float a = static_cast<float>(i) * 2.399963f;
        // The square root keeps the crowd evenly dense: the area inside radius r grows by the same
        // amount with each fighter. Fighter 0 stands at the centre and fighter 299 about 25.9 m
        // out.
        const float r = 1.5f * std::sqrt(static_cast<float>(i));
        objects += ", " + Placed("M" + std::to_string(i), "fighter_" + std::to_string(1 + i % 6), "Run",
                                 r * std::sin(a), r * std::cos(a));
    }
    const char* bots[4] = {"bot_gun", "bot_knife", "bot_sentry", "bot_owner"};
    for (int i = 0; i < 40; ++i) {
        // Ten columns 3 m apart and four rows 4 m apart, with the kinds taking turns. For i = 13
        // that is "bot_knife" at x = -4.5, z = 34.
        objects +=
            ", " + Placed("B" + std::to_string(i), bots[i % 4], "Idle",
                          static_cast<float>(i % 10) * 3 - 13.5f, 30.0f + static_cast<float>(i / 10) * 4);
    }
    objects += R"(, {"name": "T1", "position": [-8, 0, 50], "model": "models/tower_enemy.glb"},
                  {"name": "T2", "position": [8, 0, 50], "model": "models/tower_player.glb"})";
    for (int i = 0; i < 20; ++i) {
        // Two lines of boxes at x = -12 and x = 12, alternating while z grows by 5. For i = 3 the
        // box stands at x = 12, z = 15.
        objects +=
            R"(, {"name": "P)" + std::to_string(i) + R"(", "position": [)" +
            std::to_string((i % 2) * 24 - 12) + ", 1, " + std::to_string(i * 5) +
            R"(], "components": [{"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [2, 2, 2]}}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

// Member order matters: members are destroyed in reverse, so the window outlives the engine in t
// that renders through it.
struct Crowd {
    GlWindow window;
    std::unique_ptr<test::TestEngine> t;
    RenderSystem* render = nullptr;

    bool Open() {
        // Must run before the window opens. The offscreen driver is chosen only when the
        // environment names neither a display nor a driver, so an explicit setting wins.
        if (std::getenv("DISPLAY") == nullptr && std::getenv("SDL_VIDEODRIVER") == nullptr) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        }
        GlWindowSettings settings;
        settings.width = 360;
        settings.height = 640;
        settings.hidden = true;
        // No waiting for the display's refresh, which would otherwise hide the real cost.
        settings.swapInterval = 0;
        if (!window.Open(settings)) {
            return false;
        }
        t = std::make_unique<test::TestEngine>();
        RegisterRenderTypes();
        RegisterAnimationTypes();
        InstallRender(t->engine());
        InstallAnimation(t->engine());
        render = t->engine().GetSystem<RenderSystem>();
        Screen::SetSize(360, 640);
        // Rendering starts before the scene loads, and a failed start skips the load. Either
        // failure returns false with render already set, so the destructor still stops rendering.
        return render->StartRendering() && t->LoadScene(CrowdScene());
    }
    // The body runs before the members are destroyed, so rendering stops while the engine and
    // window still exist. render is null if the window never opened.
    ~Crowd() {
        if (render) {
            render->StopRendering();
        }
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    Log::SetConsoleOutput(false);
    Crowd crowd;
    if (!crowd.Open()) {
        state.SkipWithError("no GL context or the scene did not load");
        return;
    }
    // Run outside the timed loop, so first-frame work does not count towards the averages.
    crowd.t->Frame(3);
    // Shared by all iterations; the last frame built is also the one drawn after the loop.
    RenderFrame frame;
    double engineSeconds = 0, buildSeconds = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        crowd.t->engine().Frame(1.0f / 60.0f);
        const auto b = std::chrono::steady_clock::now();
        crowd.render->BuildFrame(frame, 360, 640);
        const auto c = std::chrono::steady_clock::now();
        // The benchmark's own time covers both halves together, so each half is summed separately.
        engineSeconds += std::chrono::duration<double>(b - a).count();
        buildSeconds += std::chrono::duration<double>(c - b).count();
        benchmark::DoNotOptimize(frame.items.data());
    }
    // Drawn once, after timing has ended: the draw-call counters describe this single frame, and
    // its cost is in none of the reported times.
    crowd.render->renderer()->Render(frame, 360, 640);
    const RenderStats& stats = crowd.render->renderer()->Stats();
    const double n = static_cast<double>(state.iterations());
    // Average per iteration in milliseconds: 0.3 s over 60 iterations gives 5.
    state.counters["engine_ms"] = engineSeconds / n * 1e3;
    state.counters["build_ms"] = buildSeconds / n * 1e3;
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["visible"] = stats.visibleItems;
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["sceneDraws"] = stats.sceneDrawCalls;
    state.counters["shadowDraws"] = stats.shadowDrawCalls;
}
// The fixed count makes every run cover the same 60 steps of 1/60 s, one second of animation.
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace
} // namespace rs

BENCHMARK_MAIN();
