// Every sound the synthesiser makes is played by something: each file in assets/sounds/ is named by
// the project settings, a scene or a template (a clip nobody names is a sound the player never hears).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace rs {
namespace {

namespace fs = std::filesystem;

void CollectClips(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("sounds/", 0) == 0) {
            out.insert(s);
        }
    } else if (j.is_structured()) {
        for (const auto& item : j) {
            CollectClips(item, out);
        }
    }
}

TEST(SoundUseTest, EverySoundIsNamedByTheData) {
    const fs::path assets = RS_ASSETS_DIR;
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream in(entry.path());
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        CollectClips(j, named);
    }
    int sounds = 0;
    for (const auto& entry : fs::directory_iterator(assets / "sounds")) {
        const std::string clip = "sounds/" + entry.path().filename().string();
        ++sounds;
        EXPECT_TRUE(named.count(clip)) << clip << " is played by nothing";
    }
    EXPECT_GE(sounds, 12);
}

} // namespace
} // namespace rs
