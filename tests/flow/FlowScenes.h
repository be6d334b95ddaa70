#pragma once

// A throw-away game for the flow tests: its own data folder and a build list of `sceneCount` scenes
// (scene 0 "MergeGrid", then "Level_01", "Level_02", …) whose objects the test gives as JSON text. Scene 0
// always starts with the persistent save component and wallet. Analytics go to the data folder's
// analytics.jsonl (not the editor path) and the level report is logged (development build).

#include "TestEngine.h"
#include "analytics/AnalyticsClient.h"
#include "analytics/FirebaseAnalyticAdapter.h"
#include "battle/BattleModule.h"
#include "flow/FlowModule.h"
#include "platform/animation/AnimationModule.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationModule.h"
#include "platform/particles/ParticlesModule.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "progress/ProgressModule.h"
#include "progress/SaveSystem.h"
#include "props/PropsModule.h"
#include "team/TeamModule.h"
#include "weapons/WeaponsModule.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace rs::test {

// The screen canvas of a battle level with every child the screens controller looks for. `extra` is
// appended to the canvas's children (a JSON list body, starting with a comma).
inline std::string BattleCanvas(const std::string& extra = "") {
    return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"},
        {"type": "UIManager", "looseScreen": {"object": "Canvas/LooseScreen"}, "winScreen": {"object": "Canvas/WinScreen"}}],
      "children": [
        {"name": "CoinBase", "components": [{"type": "RectTransform"}], "children": [
            {"name": "CashText", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "?"}]}]},
        {"name": "DeathTimer", "active": false, "components": [{"type": "RectTransform"}], "children": [
            {"name": "Timer", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "InfinityTutor", "components": [{"type": "RectTransform"}]},
        {"name": "Joystick", "components": [{"type": "RectTransform"}, {"type": "JoystickUI"}]},
        {"name": "LooseScreen", "active": false, "components": [{"type": "RectTransform"}]},
        {"name": "WinScreen", "active": false, "components": [{"type": "RectTransform"}], "children": [
            {"name": "x1000", "active": false, "components": [{"type": "RectTransform"}]}]})" +
           extra + "]}";
}

class FlowScenes : public ::testing::Test {
protected:
    FlowScenes() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("rs-flow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        AnalyticTools::FirebaseAnalyticAdapter::OverrideIsEditor(false);
        Log::SetDevelopmentBuild(true);
    }
    ~FlowScenes() override {
        engine_.reset();
        AnalyticTools::FirebaseAnalyticAdapter::OverrideIsEditor(std::nullopt);
        Log::SetDevelopmentBuild(developmentBuild_);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Writes the build and starts a fresh engine on scene 0. `scenes[i]` is the body of scene i's
    // "objects" list (scene 0's follows the save component and wallet); missing scenes are empty.
    // `playOrder` (scene names), when given, is the build list's play order.
    TestEngine& Start(int sceneCount, std::map<int, std::string> scenes,
                      const std::vector<std::string>& playOrder = {}) {
        engine_.reset();
        std::filesystem::remove_all(root_ / "data");
        std::filesystem::create_directories(root_ / "data");
        nlohmann::json build;
        build["scenes"] = nlohmann::json::array();
        for (int i = 0; i < sceneCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Level_%02d", i);
            const std::string file =
                (root_ / (i == 0 ? std::string("MergeGrid.json") : name + std::string(".json"))).string();
            std::string objects = scenes.count(i) ? scenes[i] : "";
            if (i == 0) {
                objects =
                    R"({"name": "Persistent", "components": [{"type": "SaveSystem"}, {"type": "CashManager"}]})" +
                    std::string(objects.empty() ? "" : ", ") + objects;
            }
            std::ofstream(file) << R"({"objects": [)" + objects + "]}";
            build["scenes"].push_back(file);
        }
        if (!playOrder.empty()) {
            build["playOrder"] = playOrder;
        }
        std::ofstream(root_ / "build.json") << build.dump();
        EngineOptions options;
        options.dataDir = (root_ / "data").string();
        options.buildFile = (root_ / "build.json").string();
        engine_ = std::make_unique<TestEngine>(options);
        RegisterNavigationTypes();
        InstallNavigation(engine_->engine());
        RegisterPhysicsTypes();
        InstallPhysics(engine_->engine());
        RegisterRenderTypes();
        RegisterUiTypes();
        InstallUi(engine_->engine());
        RegisterAudioTypes();
        InstallAudio(engine_->engine());
        RegisterAnimationTypes();
        InstallAnimation(engine_->engine());
        RegisterParticleTypes();
        InstallParticles(engine_->engine());
        RegisterProgressTypes();
        RegisterTeamTypes();
        RegisterWeaponsTypes();
        RegisterBattleTypes();
        RegisterFlowTypes();
        RegisterPropsTypes(); // the levels' hazards and pads
        EXPECT_TRUE(engine_->engine().LoadSceneNow(0));
        return *engine_;
    }

    TestEngine& t() { return *engine_; }
    SaveData& Save() { return SaveSystem::instance()->Data(); }
    int ActiveScene() { return engine_->engine().ActiveSceneIndex(); }
    // Loads scene `index` now, as the level controls do at the end of a frame.
    void Load(int index) { ASSERT_TRUE(engine_->engine().LoadSceneNow(index)); }

    // Every line of analytics.jsonl, parsed.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> lines = AnalyticsClient::ReadLines();
        for (const nlohmann::json& parsed : lines) {
            EXPECT_FALSE(parsed.is_discarded())
                << "a line of " << AnalyticsClient::FilePath() << " is not JSON";
        }
        return lines;
    }
    // "Level_Start Start 3" for an event line.
    static std::string Brief(const nlohmann::json& line) {
        std::string text = line.value("event", "?");
        for (const auto& p : line.value("params", nlohmann::json::array())) {
            text += " " + (p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump());
        }
        return text;
    }
    std::vector<std::string> BriefEvents() const {
        std::vector<std::string> out;
        for (const auto& line : Events()) {
            out.push_back(Brief(line));
        }
        return out;
    }
    int CountLogged(const std::string& fragment) const {
        int count = 0;
        for (const auto& [level, text] : engine_->LogLines()) {
            count += text.find(fragment) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<TestEngine> engine_;
    bool developmentBuild_ = Log::IsDevelopmentBuild();
};

} // namespace rs::test
