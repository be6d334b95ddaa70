/*
 * Runs a real engine for tests in a throw-away data folder and keeps the lines it logs. The log
 * sink is hooked up before the engine is built and removed after it is gone, so start-up and
 * shutdown lines reach the same list that the error and fragment searches read. Scenes go in as
 * JSON text; a file is read whole and takes the same path. A scripted key press is ended just
 * before the next engine frame runs.
 */
#include "TestEngine.h"

#include "platform/core/AutoRotate.h"
#include "platform/os/Files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace rs::test {

TestEngine::TestEngine(EngineOptions options) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates engines
    // within one: the second engine of process 812 gets rs-test-812-1.
    const auto base = std::filesystem::temp_directory_path() /
                      ("rs-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    dataDir_ = base.string();
    RegisterCoreTypes();
    sink_ = Log::AddSink(
        [this](LogLevel level, std::string_view text) { log_.emplace_back(level, std::string(text)); });
    Log::SetConsoleOutput(std::getenv("RS_TEST_LOG") != nullptr);
    // dataDir() goes on naming the temporary folder even when the caller passes another one here.
    if (options.dataDir.empty()) {
        options.dataDir = dataDir_;
    }
    engine_ = std::make_unique<Engine>(options);
    std::vector<std::string> errors;
    engine_->Initialise(errors);
    for (const auto& e : errors) {
        log_.emplace_back(LogLevel::Error, e);
    }
}

TestEngine::~TestEngine() {
    engine_.reset();
    // The sink writes into log_ through this, so it has to be gone before the members are
    // destroyed.
    Log::RemoveSink(sink_);
    Log::SetConsoleOutput(true);
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

bool TestEngine::LoadScene(const std::string& json, const std::string& file) {
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    if (document.is_discarded()) {
        log_.emplace_back(LogLevel::Error, file + ": broken JSON");
        return false;
    }
    return engine_->LoadSceneJson(document, file, 0);
}

bool TestEngine::LoadSceneFile(const std::string& path) {
    // A file that cannot be opened leaves the text empty, which fails to parse and is logged as
    // broken JSON.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return LoadScene(text.str(), path);
}

void TestEngine::Frame(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        for (KeyCode key : keysToRelease_) {
            Input::KeyUp(key);
        }
        keysToRelease_.clear();
        engine_->Frame(dt);
    }
}

void TestEngine::PhysicsSteps(int count) {
    for (int i = 0; i < count; ++i) {
        engine_->StepPhysics();
    }
}

void TestEngine::Key(KeyCode key) {
    Input::KeyDown(key);
    keysToRelease_.push_back(key);
}

GameObject* TestEngine::Find(const std::string& path) const {
    return FindAnywhere(engine_->world(), path);
}

std::vector<std::string> TestEngine::Errors() const {
    std::vector<std::string> errors;
    for (const auto& [level, text] : log_) {
        if (level == LogLevel::Error) {
            errors.push_back(text);
        }
    }
    return errors;
}

bool TestEngine::Logged(const std::string& fragment) const {
    for (const auto& [level, text] : log_) {
        if (text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

GameObject* FindAnywhere(World& world, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* root : world.Roots()) {
        if (!root || root->name != rootName) {
            continue;
        }
        if (slash == std::string::npos) {
            return root;
        }
        // A root that lacks the rest of the path does not end the search, as a later root may
        // share its name.
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

} // namespace rs::test
