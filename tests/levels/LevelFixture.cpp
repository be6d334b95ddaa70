/*
 * Turns the scene list of build.json into level names and those into test case names. An
 * unreadable file yields a message as the only name, so it surfaces as a test case.
 */
#include "LevelFixture.h"

#include "platform/core/Assets.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rs::test {

std::vector<std::string> BattleLevels() {
    std::vector<std::string> names;
    std::ifstream file(Assets::Resolve("build.json"));
    // With exceptions off, a missing or malformed file gives a discarded value, which fails the
    // is_object check.
    const nlohmann::json build = nlohmann::json::parse(file, nullptr, false);
    if (!build.is_object() || !build.contains("scenes")) {
        return {"build.json unreadable"};
    }
    for (const auto& scene : build["scenes"]) {
        std::string name = scene.get<std::string>();
        // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        if (name != "MergeGrid") {
            names.push_back(name);
        }
    }
    // The cycle plays them in the play order when the build list gives one (the engine checks it).
    if (build.contains("playOrder") && build["playOrder"].is_array()) {
        names.clear();
        for (const auto& name : build["playOrder"]) {
            names.push_back(name.is_string() ? name.get<std::string>() : "playOrder entry not a name");
        }
    }
    return names;
}

std::string LevelCaseName(const ::testing::TestParamInfo<std::string>& param) {
    std::string name = param.param;
    for (char& c : name) {
        // The cast matters: isalnum is undefined for negative chars.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

} // namespace rs::test
