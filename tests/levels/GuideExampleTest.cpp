// The level guide's own example: the snippets docs/making-a-level.md marks "example level", put
// together in the guide's order, make a level that `check` accepts, the autopilot wins in the level
// tests' time and a squad left standing loses. So the guide cannot drift from what works.

#include "LevelFixture.h"
#include "game/Autopilot.h"
#include "platform/app/SceneChecker.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

constexpr int kFramesPerSecond = 60;

// The marked snippets of the guide, in order: each is a scene ({"objects": [...]}), or one object or
// several separated by commas. Empty with a failure when the guide cannot be read or a snippet is
// not JSON.
std::vector<nlohmann::json> GuideExampleObjects() {
    const std::string path = std::string(RS_ASSETS_DIR) + "/../docs/making-a-level.md";
    std::ifstream in(path);
    std::vector<nlohmann::json> objects;
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return objects;
    }
    std::string line;
    bool marked = false;
    bool inSnippet = false;
    std::string snippet;
    int number = 0;
    while (std::getline(in, line)) {
        if (inSnippet) {
            if (line.rfind("```", 0) != 0) {
                snippet += line + "\n";
                continue;
            }
            inSnippet = false;
            ++number;
            const auto parsed = nlohmann::json::parse("[" + snippet + "]", nullptr, false);
            if (parsed.is_discarded()) {
                ADD_FAILURE() << "example snippet " << number << " of the guide is not JSON:\n" << snippet;
                return {};
            }
            for (const auto& item : parsed) {
                if (item.contains("objects")) {
                    objects.insert(objects.end(), item["objects"].begin(), item["objects"].end());
                } else {
                    objects.push_back(item);
                }
            }
            snippet.clear();
        } else if (line == "<!-- example level -->") {
            marked = true;
        } else if (marked && line == "```json") {
            inSnippet = true;
            marked = false;
        } else if (!line.empty()) {
            marked = false;
        }
    }
    EXPECT_GE(number, 8) << "the guide marks fewer example snippets than it has sections for them";
    return objects;
}

class GuideExample : public test::LevelFixture {
protected:
    void SetUp() override {
        test::LevelFixture::SetUp();
        const std::vector<nlohmann::json> objects = GuideExampleObjects();
        ASSERT_FALSE(objects.empty());
        scene_ = {{"comment", "the level guide's example"}, {"objects", objects}};
        const auto errors = SceneChecker::CheckText(t.engine(), scene_.dump(), "scenes/GuideExample.json");
        ASSERT_TRUE(errors.empty()) << testing::PrintToString(errors);
        // In the place of the first battle level, after the merge grid, from a new save.
        ASSERT_TRUE(t.engine().LoadSceneJson(scene_, "scenes/GuideExample.json", 1));
        t.Frame();
    }
    bool Active(const std::string& objectPath) const {
        GameObject* object = t.Find(objectPath);
        return object != nullptr && object->activeInHierarchy();
    }
    nlohmann::json scene_;
};

TEST_F(GuideExample, TheAutopilotWinsItInTime) {
    Autopilot autopilot;
    int frame = 0;
    for (; frame < 180 * kFramesPerSecond && autopilot.CurrentView() != Autopilot::View::Win; ++frame) {
        autopilot.OnFrame(t.engine(), frame);
        t.Frame();
    }
    const double seconds = static_cast<double>(frame) / kFramesPerSecond;
    ASSERT_EQ(autopilot.CurrentView(), Autopilot::View::Win) << "not won after " << seconds << " s\n"
                                                             << autopilot.Summary();
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 90.0);
    std::printf("the guide's level: won by the autopilot in %.1f s\n", seconds);
    ExpectNoErrors("the autopilot's game");
}

TEST_F(GuideExample, ASquadLeftStandingIsLost) {
    int frame = 0;
    for (; frame < 120 * kFramesPerSecond; ++frame) {
        if (Active("Canvas/WinScreen") || Active("Canvas/LooseScreen") || Active("Canvas/TowerLostScreen")) {
            break;
        }
        t.Frame();
    }
    const double seconds = static_cast<double>(frame) / kFramesPerSecond;
    if (Active("Canvas/WinScreen")) {
        ADD_FAILURE() << "won without a touch after " << seconds << " s";
    } else if (Active("Canvas/LooseScreen") || Active("Canvas/TowerLostScreen")) {
        std::printf("the guide's level: lost without input after %.1f s\n", seconds);
    } else {
        ADD_FAILURE() << "the squad still stands after 120 s without input";
    }
    ExpectNoErrors("the idle game");
}

} // namespace
} // namespace rs
