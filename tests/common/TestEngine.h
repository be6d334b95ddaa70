#pragma once

// A small harness over the real engine and frame loop for tests: a fresh engine with its own
// temporary data folder, scenes from strings or files, scripted input, frame and physics stepping.

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace rs::test {

class TestEngine {
public:
    // Registers the core types, creates the engine (headless unless asked, seed 1, 720 × 1280) over the
    // assets folder and a new empty data folder.
    explicit TestEngine(EngineOptions options = {});
    ~TestEngine();

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    const std::string& dataDir() const { return dataDir_; }

    // Loads a scene document from JSON text (file names it in errors). False on data errors.
    bool LoadScene(const std::string& json, const std::string& file = "test-scene.json");
    bool LoadSceneFile(const std::string& path);
    // Runs whole frames of 1/60 s (or `dt`).
    void Frame(int count = 1, float dt = 1.0f / 60.0f);
    // Runs single physics steps of 0.02 s, outside a frame.
    void PhysicsSteps(int count = 1);

    GameObject* Find(const std::string& path) const;
    template <typename T> T* Get(const std::string& path) const {
        GameObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Pointer input in pixels from the lower-left corner; applied at the next frame.
    void TouchDown(Vec2 p) { Input::PointerDown(p); }
    void TouchMove(Vec2 p) { Input::PointerMove(p); }
    void TouchUp(Vec2 p) { Input::PointerUp(p); }
    void Key(KeyCode key);

    // Log lines (tags kept) written since construction or the last ClearLog.
    const std::vector<std::pair<LogLevel, std::string>>& LogLines() const { return log_; }
    std::vector<std::string> Errors() const;
    bool Logged(const std::string& fragment) const;
    void ClearLog() { log_.clear(); }

private:
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    std::vector<std::pair<LogLevel, std::string>> log_;
    int sink_ = 0;
    std::vector<KeyCode> keysToRelease_;
};

// A JSON object path "A/B" anywhere (also inactive objects).
GameObject* FindAnywhere(World& world, const std::string& path);

} // namespace rs::test
