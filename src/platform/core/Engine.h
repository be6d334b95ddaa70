#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Event.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rs {

// Where the last frame's time went, in milliseconds (the overlay shows them).
struct FrameTimings {
    double physicsMs = 0.0;
    double updateMs = 0.0;
    double systemsMs = 0.0;
    double renderMs = 0.0;
    double totalMs = 0.0;
    int physicsSteps = 0;
};

struct EngineOptions {
    std::string dataDir; // "" = SDL's preferences path
    uint32_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
    bool headless = true;
    std::string projectFile = "project.json";
    std::string buildFile = "build.json";
};

// The running game: the world of objects, scenes, templates, time and the frame loop. One engine is
// current at a time (Engine::Get()); the static facades (Time, SceneManager, …) read it.
//
// The frame (Frame):
//   1. input; 2. physics steps of 0.02 s from an accumulator (none while the time scale is 0):
//   FixedUpdate, systems' FixedStep (physics, contacts), routines waiting for a step;
//   3. Start, Update, routines waiting for a frame or for time; 4. systems' Frame (navigation,
//   animators, particles, audio); 5. LateUpdate, systems' LateFrame; 6. systems' Render;
//   7. end of frame: destructions, then a requested scene load.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* Current();

    // Reads project.json and build.json; false with every problem in `errors`.
    bool Initialise(std::vector<std::string>& errors);

    World& world() { return world_; }
    TemplateLibrary& templates() { return templates_; }
    ObjectBuilder& builder() { return builder_; }
    const ProjectSettings& project() const { return project_; }
    ProjectSettings& mutableProject() { return project_; }
    TimeState& time() { return time_; }
    const FrameTimings& timings() const { return timings_; }
    const EngineOptions& options() const { return options_; }
    // An object's instance id counted from this engine's start: the same object of two runs of the
    // same scene and input in one process gets the same number (instance ids are process-wide).
    int32_t RunInstanceID(const Object& object) const { return object.GetInstanceID() - firstInstanceId_; }
    // The first instance id of this engine's time: no two engines of a process share it.
    int32_t FirstInstanceID() const { return firstInstanceId_; }

    void AddSystem(std::unique_ptr<EngineSystem> system);
    template <typename T> T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) {
                return typed;
            }
        }
        return nullptr;
    }

    // One whole frame of `unscaledDelta` seconds.
    void Frame(float unscaledDelta);
    // Runs only the physics part of a frame: exactly one 0.02 s step (tests).
    void StepPhysics();

    // Build list.
    const std::vector<SceneEntry>& Scenes() const { return scenes_; }
    int SceneCount() const;
    int SceneIndex(const std::string& name) const;
    int ActiveSceneIndex() const { return activeScene_; }
    // The counted scenes after scene 0 in the order they are played: build.json's "playOrder" (scene
    // names), or build order without it. Build indexes stay what a save names; this is what comes next.
    const std::vector<int>& PlayOrder() const { return playOrder_; }
    // Asks for a load at the end of this frame. A `priority` request (the command line's --scene)
    // wins over any other request of the same frame.
    void RequestScene(int index, bool priority = false);
    bool HasSceneRequest() const { return requestedScene_.has_value(); }
    // Loads a scene now (outside a frame). False, with the errors logged, when its data is bad: the
    // current scene then stays as it was.
    bool LoadSceneNow(int index);
    // Loads a scene document directly (tests); `file` names it in errors.
    bool LoadSceneJson(const nlohmann::json& document, const std::string& file, int index = -1);
    // The objects that the active scene's file describes itself, each with the JSON pointer of its
    // entry in the file (objects made at run time, and those inside template uses, are not listed).
    const std::vector<std::pair<Ref<GameObject>, std::string>>& SceneOrigins() const { return sceneOrigins_; }
    // The file of the active scene ("" when none, or one loaded from a document).
    std::string ActiveSceneFile() const;
    // Errors of the last failed load.
    const std::vector<std::string>& LastLoadErrors() const { return lastLoadErrors_; }
    // Scene loads asked of LoadSceneNow (the first scene, a requested one, the next level) that failed:
    // a file that could not be read or parsed, or a scene with errors. A run with any exits 1.
    int FailedLoads() const { return failedLoads_; }
    bool PerformPendingSceneLoad();

    Event<int>& sceneUnloaded() { return sceneUnloaded_; }
    Event<int>& sceneLoaded() { return sceneLoaded_; }

    // Losing focus or pausing also cancels a held pointer (the system took it), unless
    // `cancelPointer` is false: the window passes false when its own pointer is up, so a press fed
    // by a script or a tool is not taken by the window system's comings and goings.
    void SetFocus(bool focused, bool cancelPointer = true);
    void SetPaused(bool paused, bool cancelPointer = true);
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

private:
    bool LoadSceneFile(int index);
    bool BuildAndStart(const nlohmann::json& document, const std::string& file, int index);
    void ReadPlayOrder(const nlohmann::json& build, std::vector<std::string>& errors);

    EngineOptions options_;
    ProjectSettings project_;
    World world_;
    TemplateLibrary templates_;
    ObjectBuilder builder_;
    TimeState time_;
    FrameTimings timings_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<SceneEntry> scenes_;
    std::vector<int> playOrder_;
    int activeScene_ = -1;
    std::optional<int> requestedScene_;
    bool requestIsPriority_ = false;
    std::vector<std::string> lastLoadErrors_;
    int failedLoads_ = 0;
    std::vector<std::pair<Ref<GameObject>, std::string>> sceneOrigins_;
    Event<int> sceneUnloaded_;
    Event<int> sceneLoaded_;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
    int32_t firstInstanceId_ = 0;
};

} // namespace rs
