#pragma once

// A throw-away game folder for the progress tests: a data folder of its own (one level below a folder
// of its own, so that the Android placement stays inside it too) and a build list of two scenes, the
// merge grid (index 0) and "Level_01", written from JSON text.

#include "TestEngine.h"
#include "progress/ProgressModule.h"
#include "progress/SaveCodec.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace rs::test {

class ProgressScenes {
public:
    ProgressScenes() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("rs-progress-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(dataDir());
    }
    ~ProgressScenes() {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path root() const { return root_; }
    std::filesystem::path dataDir() const { return root_ / "data"; }
    std::filesystem::path savePath() const { return dataDir() / "zantoquell.qwe"; }

    // Starts a fresh engine (a new run of the game) on scene 0; the earlier one, if any, is shut down.
    // `scene0` and `level` are the "objects" arrays of the two scenes.
    TestEngine& Start(const std::string& scene0, const std::string& level = "[]") {
        engine_.reset();
        Write(root_ / "MergeGrid.json", R"({"objects": )" + scene0 + "}");
        Write(root_ / "Level_01.json", R"({"objects": )" + level + "}");
        Write(root_ / "build.json", R"({"scenes": [")" + (root_ / "MergeGrid.json").string() + R"(", ")" +
                                        (root_ / "Level_01.json").string() + R"("]})");
        EngineOptions options;
        options.dataDir = dataDir().string();
        options.buildFile = (root_ / "build.json").string();
        engine_ = std::make_unique<TestEngine>(options);
        RegisterProgressTypes();
        engine_->engine().LoadSceneNow(0);
        return *engine_;
    }

    TestEngine& engine() { return *engine_; }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static void WriteSave(const std::filesystem::path& path, const SaveData& data) {
        const auto bytes = SaveCodec::Encode(data);
        Write(path, std::string(bytes.begin(), bytes.end()));
    }
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<TestEngine> engine_;
};

} // namespace rs::test
