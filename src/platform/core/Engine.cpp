/*
 * Runs the program's main loop: it reads the build list, loads scenes and advances the world frame
 * by frame. Each frame goes through input, fixed physics steps, updates, routines, systems,
 * rendering and removal of objects, and only then carries out a requested scene change. Systems
 * are called in their sorted order at fixed points of the frame and of a scene load. Initialise
 * must fill the scene list before scenes can be loaded by index.
 */
#include "platform/core/Engine.h"

#include "platform/core/Assets.h"
#include "platform/core/Input.h"
#include "platform/core/JsonText.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Settings.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <filesystem>

namespace rs {
namespace {
Engine* g_current = nullptr;
// With a fixed step of 0.02 s this covers at most 0.16 s of game time in one frame.
constexpr int kMaxStepsPerFrame = 8;
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), templates_(world_), builder_(world_, templates_, project_) {
    // The templates and the builder each need the other, so the builder is handed over once both
    // exist.
    templates_.SetBuilder(&builder_);
    firstInstanceId_ = Object::NextInstanceID();
    // Engines nest: the newest is the current one and its destructor brings the one before it
    // back, so they must be destroyed in the reverse order of their making.
    previous_ = g_current;
    g_current = this;
    Random::InitState(options_.seed);
    Screen::SetSize(options_.screenWidth, options_.screenHeight);
    Screen::SetSafeAreaInsets(0, 0, 0, 0);
    Input::Reset();
    world_.SetComponentHooks([this](Component& c) {
        for (const auto& s : systems_) {
            s->OnComponentDestroyed(c);
        }
    });
}

Engine::~Engine() {
    // The world goes first, because destroying its components calls the hook, which walks the
    // systems.
    world_.Clear();
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::Get() {
    assert(g_current && "no engine is running");
    return *g_current;
}

Engine* Engine::Current() {
    return g_current;
}

bool Engine::Initialise(std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success means that this call added none.
    const size_t before = errors.size();
    if (!options_.dataDir.empty()) {
        std::string error;
        // A bad data path is noted and the work goes on, so that one run can report several
        // problems. Only an unusable build file ends it early.
        if (!Files::SetDataPath(options_.dataDir, error)) {
            errors.push_back(error);
        }
    }
    Settings::Load(Files::DataPath());
    project_.Load(options_.projectFile, errors);

    std::string error;
    const auto text = Assets::ReadText(options_.buildFile, error);
    if (!text) {
        errors.push_back(options_.buildFile + ": " + error);
        return false;
    }
    const auto parsed = JsonText::Parse(*text, error);
    if (!parsed) {
        errors.push_back(options_.buildFile + ": " + error);
        return false;
    }
    const nlohmann::json& build = *parsed;
    if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) {
        errors.push_back(options_.buildFile + ": expected {\"scenes\": [\"scenes/x.json\", ...]}");
        return false;
    }
    scenes_.clear();
    auto addList = [&](const nlohmann::json& list, bool counted, const char* key) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_string()) {
                errors.push_back(options_.buildFile + ": field \"" + key + "[" + std::to_string(i) +
                                 "]\": expected a scene file name");
                continue;
            }
            const std::string file = list[i].get<std::string>();
            // The scene's name is its file name without folder and extension: "scenes/x.json"
            // becomes "x".
            scenes_.push_back(SceneEntry{std::filesystem::path(file).stem().string(), file, counted});
        }
    };
    addList(build["scenes"], true, "scenes");
    if (build.contains("extraScenes") && build["extraScenes"].is_array()) {
        addList(build["extraScenes"], false, "extraScenes");
    }
    // Counted scenes first, so that build indices 0 … count-1 are the counted ones.
    std::stable_partition(scenes_.begin(), scenes_.end(), [](const SceneEntry& e) { return e.inBuildCount; });
    ReadPlayOrder(build, errors);
    return errors.size() == before;
}

void Engine::ReadPlayOrder(const nlohmann::json& build, std::vector<std::string>& errors) {
    const int count = SceneCount();
    playOrder_.clear();
    if (!build.contains("playOrder")) {
        // Without the key, the scenes after scene 0 are played in list order: four counted scenes
        // give 1, 2, 3.
        for (int i = 1; i < count; ++i) {
            playOrder_.push_back(i);
        }
        return;
    }
    const std::string where = options_.buildFile + ": field \"playOrder";
    const nlohmann::json& list = build["playOrder"];
    if (!list.is_array()) {
        errors.push_back(where + "\": expected a list of scene names of \"scenes\"");
        return;
    }
    // For each counted scene, its place in playOrder, or -1 while it is not listed. It serves both
    // the check for duplicates and the search for scenes left out.
    std::vector<int> listedAt(static_cast<size_t>(count), -1);
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]\": ";
        if (!list[i].is_string()) {
            errors.push_back(at + "expected a scene name");
            continue;
        }
        const std::string name = list[i].get<std::string>();
        const int index = SceneIndex(name);
        if (index < 0) {
            errors.push_back(at + "no scene \"" + name + "\" in the build list");
        } else if (index == 0 || index >= count) {
            errors.push_back(at + "\"" + name + "\" is " +
                             (index == 0 ? std::string("scene 0, which is not played in turn")
                                         : std::string("an extra scene, not one of \"scenes\"")));
        } else if (listedAt[index] >= 0) {
            errors.push_back(at + "\"" + name + "\" is listed twice (first at playOrder[" +
                             std::to_string(listedAt[index]) + "])");
        } else {
            listedAt[index] = static_cast<int>(i);
            playOrder_.push_back(index);
        }
    }
    // With scenes a, b, c and a playOrder of only "b", index 1 is marked and index 2 is reported
    // as missing; a is scene 0 and need not be listed.
    for (int index = 1; index < count; ++index) {
        if (listedAt[index] < 0) {
            errors.push_back(where + "\": misses \"" + scenes_[index].name + "\" (scenes[" +
                             std::to_string(index) + "]); every scene after scene 0 is played in turn");
        }
    }
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    // Systems with equal Order() keep the order in which they were added, because the sort is
    // stable.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

int Engine::SceneCount() const {
    return static_cast<int>(
        std::count_if(scenes_.begin(), scenes_.end(), [](const SceneEntry& e) { return e.inBuildCount; }));
}

// The first match wins, so a counted scene hides an extra scene of the same name. Returns -1 when
// there is none.
int Engine::SceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Only notes the scene; Frame loads it at its end. The latest request replaces an earlier one,
// except that an ordinary request cannot replace a waiting priority one.
void Engine::RequestScene(int index, bool priority) {
    if (requestedScene_ && requestIsPriority_ && !priority) {
        return;
    }
    requestedScene_ = index;
    requestIsPriority_ = priority;
}

bool Engine::PerformPendingSceneLoad() {
    if (!requestedScene_) {
        return false;
    }
    const int index = *requestedScene_;
    // Cleared before the load, so that a request made while the new scene starts up is kept for
    // the next frame instead of being wiped.
    requestedScene_.reset();
    requestIsPriority_ = false;
    // A load asked for in the frame of a press or release follows a tap (a button's click).
    const bool followsTap = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
    if (!LoadSceneNow(index)) {
        return false;
    }
    Input::NewScreen(followsTap ? Input::kNewScreenHoldOff : 0.0f);
    return true;
}

// Failures are counted here, for loads by index; LoadSceneJson does not pass through this count.
bool Engine::LoadSceneNow(int index) {
    if (LoadSceneFile(index)) {
        return true;
    }
    ++failedLoads_;
    return false;
}

bool Engine::LoadSceneFile(int index) {
    lastLoadErrors_.clear();
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        lastLoadErrors_.push_back("no scene with build index " + std::to_string(index));
        Log::Error(lastLoadErrors_.back());
        return false;
    }
    const SceneEntry& entry = scenes_[static_cast<size_t>(index)];
    std::string error;
    // The file is read and parsed before BuildAndStart touches the world, so a missing or
    // malformed file leaves the running scene as it was.
    const auto text = Assets::ReadText(entry.file, error);
    if (!text) {
        lastLoadErrors_.push_back(entry.file + ": " + error);
        Log::Error(lastLoadErrors_.back());
        return false;
    }
    const auto document = JsonText::Parse(*text, error);
    if (!document) {
        lastLoadErrors_.push_back(entry.file + ": " + error);
        Log::Error(lastLoadErrors_.back());
        return false;
    }
    return BuildAndStart(*document, entry.file, index);
}

std::string Engine::ActiveSceneFile() const {
    return activeScene_ >= 0 && activeScene_ < static_cast<int>(scenes_.size())
               ? scenes_[static_cast<size_t>(activeScene_)].file
               : std::string();
}

bool Engine::LoadSceneJson(const nlohmann::json& document, const std::string& file, int index) {
    lastLoadErrors_.clear();
    return BuildAndStart(document, file, index);
}

// Replaces the running scene. The old one is already gone when building starts, so a failed build
// leaves no active scene rather than the previous one.
bool Engine::BuildAndStart(const nlohmann::json& document, const std::string& file, int index) {
    // Systems hear of the unload while the old objects still exist; the sceneUnloaded_
    // notification goes out after they are destroyed.
    for (const auto& s : systems_) {
        s->OnSceneUnloading();
    }
    const int previous = activeScene_;
    world_.DestroySceneObjects();
    if (previous >= 0 || index >= 0) {
        sceneUnloaded_.Invoke(previous);
    }

    LoadContext ctx;
    ctx.file = file;
    ctx.world = &world_;
    ctx.templates = &templates_;
    std::vector<GameObject*> roots;
    std::vector<std::pair<GameObject*, std::string>> origins;
    ctx.origins = &origins;
    // Activation is held back while the tree is built, and both ways out must resume it. The
    // failed one passes an empty list, because its objects have just been destroyed.
    world_.SuspendActivation();
    const bool ok = builder_.BuildScene(document, roots, ctx);
    sceneOrigins_.clear();
    if (!ok) {
        lastLoadErrors_ = ctx.Errors();
        for (const std::string& e : lastLoadErrors_) {
            Log::Error(e);
        }
        Log::Error(file + ": the scene was not started (" + std::to_string(ctx.ErrorCount()) + " errors)");
        world_.DestroySceneObjects();
        world_.ResumeActivation({});
        activeScene_ = -1;
        return false;
    }
    activeScene_ = index;
    for (const auto& [object, pointer] : origins) {
        sceneOrigins_.emplace_back(object, pointer);
    }
    // Set before the systems and the new objects are started, so that they already see this
    // scene's load time.
    time_.levelLoadTime = time_.time;
    for (const auto& s : systems_) {
        s->OnSceneBuilt();
    }
    world_.ResumeActivation(roots);
    sceneLoaded_.Invoke(index);
    return true;
}

void Engine::Frame(float unscaledDelta) {
    TimeState& t = time_;
    const auto frameStart = Clock::now();
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = unscaledDelta * t.timeScale;
    t.realtime += unscaledDelta;
    // frameCount goes up only at the end of Frame, so the frame now running has the number
    // frameCount + 1. ResumeFrame below must be given the same number.
    world_.Routines().SetFrame(static_cast<uint64_t>(t.frameCount) + 1);
    world_.Routines().SetClock(t.time, t.unscaledTime);
    Input::BeginFrame(unscaledDelta);
    world_.RunStarts();

    t.accumulator += t.deltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. A 0.05 s
    // frame with a 0.02 s step runs two steps and carries 0.01 s over.
    while (t.accumulator + 1e-7 >= t.fixedDeltaTime && steps < kMaxStepsPerFrame) {
        t.accumulator -= t.fixedDeltaTime;
        StepPhysics();
        ++steps;
    }
    // After a 0.5 s stall, eight steps use 0.16 s and the remaining 0.34 s is dropped. A remainder
    // of no more than one step is kept.
    if (steps == kMaxStepsPerFrame && t.accumulator > t.fixedDeltaTime) {
        t.accumulator = 0.0; // a long stall: drop the backlog rather than spiral
    }
    const auto physicsEnd = Clock::now();

    // Game time moves on after the physics steps, so fixed steps still see the time of the frame
    // before. The routines' clock is set again to match.
    t.time += t.deltaTime;
    t.unscaledTime += unscaledDelta;
    world_.Routines().SetClock(t.time, t.unscaledTime);
    // The fixed steps may have added components, and Start has to come before their first Update.
    world_.RunStarts();
    world_.RunUpdate();
    // Waiting routines go on after all Updates, but before the systems' Frame and before
    // LateUpdate.
    world_.Routines().ResumeFrame(static_cast<uint64_t>(t.frameCount) + 1, t.time, t.unscaledTime);
    const auto updateEnd = Clock::now();
    for (const auto& s : systems_) {
        s->Frame();
    }
    world_.RunLateUpdate();
    for (const auto& s : systems_) {
        s->LateFrame();
    }
    const auto systemsEnd = Clock::now();
    if (!options_.headless) {
        for (const auto& s : systems_) {
            s->Render();
        }
    }
    const auto renderEnd = Clock::now();
    // Removed objects are flushed before a scene change, so they are finished with while their own
    // scene is still the active one.
    world_.FlushDestroyed(t.time);
    // Done once the frame's updates and system calls are over, so a component that asks for a
    // scene is not destroyed in the middle of its own step.
    PerformPendingSceneLoad();
    ++t.frameCount;
    timings_.physicsMs = Ms(frameStart, physicsEnd);
    timings_.updateMs = Ms(physicsEnd, updateEnd);
    timings_.systemsMs = Ms(updateEnd, systemsEnd);
    timings_.renderMs = Ms(systemsEnd, renderEnd);
    // Also covers the flush and a scene load, so it can be well above the sum of the four parts.
    timings_.totalMs = Ms(frameStart, Clock::now());
    timings_.physicsSteps = steps;
}

// One fixed step: pending Starts, then FixedUpdate, then the systems' own step, then the routines
// that wait for a fixed step. The count is raised first, so the first step has a number one above
// the starting count.
void Engine::StepPhysics() {
    TimeState& t = time_;
    t.inFixedStep = true;
    ++t.fixedStepCount;
    world_.Routines().SetStep(t.fixedStepCount);
    world_.RunStarts();
    world_.RunFixedUpdate();
    for (const auto& s : systems_) {
        s->FixedStep();
    }
    world_.Routines().ResumeFixedStep(t.fixedStepCount);
    world_.Routines().SetStep(t.fixedStepCount);
    t.inFixedStep = false;
}

void Engine::SetFocus(bool focused, bool cancelPointer) {
    if (!focused && cancelPointer) {
        Input::CancelPointer(); // the system has the pointer now
    }
    world_.BroadcastApplicationFocus(focused);
}
// As with focus, only the loss cancels the pointer, and it does so before the components are told;
// resuming just passes the news on.
void Engine::SetPaused(bool paused, bool cancelPointer) {
    if (paused && cancelPointer) {
        Input::CancelPointer();
    }
    world_.BroadcastApplicationPause(paused);
}

void Engine::Quit() {
    if (!quitRequested_) {
        // Set before the broadcast, so that a handler which calls Quit again returns at once
        // instead of starting a second broadcast.
        quitRequested_ = true;
        world_.BroadcastApplicationQuit();
    }
}

} // namespace rs
