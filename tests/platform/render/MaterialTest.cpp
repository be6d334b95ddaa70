/*
 * Checks that materials load from JSON and that bad data is refused with a useful message. Good
 * input is a fixture with known values plus each shipped material file; bad input comes from a
 * table of JSON texts and from two unreadable files. The failure cases create an ErrorLog before
 * the load and search its text afterwards, since it hears only what is logged while it exists.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// Collects the errors logged while it lives.
class ErrorLog {
public:
    ErrorLog() {
        handle_ = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) {
                text_ += std::string(text) + "\n";
            }
        });
    }
    ~ErrorLog() { Log::RemoveSink(handle_); }
    // The sink holds a pointer to this object, so a copy would share the handle and remove the
    // sink twice.
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
    const std::string& Text() const { return text_; }

private:
    int handle_ = 0;
    std::string text_;
};

TEST(Material, LoadsFileAndResolvesTextureBesideIt) {
    const std::string path = std::string(RS_TEST_DIR) + "/fixtures/textured.json";
    const std::optional<Material> m = Material::LoadFile(path);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "textured");
    EXPECT_NEAR(m->color.r, 1.0f, 1e-6f);
    // 128 / 255 is about 0.50196, which the tolerance tells apart from a plain 0.5.
    EXPECT_NEAR(m->color.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(m->color.b, 0.0f, 1e-6f);
    EXPECT_NEAR(m->color.a, 1.0f, 1e-6f);
    EXPECT_NEAR(m->emissive.z, 0.3f, 1e-6f);
    EXPECT_NEAR(m->rim, 0.5f, 1e-6f);
    EXPECT_NEAR(m->worldTiling, 4.0f, 1e-6f);
    // Compared as paths, element by element, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(m->texturePath),
              std::filesystem::path(RS_TEST_DIR) / "fixtures" / "checker.png");
}

TEST(Material, ShippedMaterialsLoad) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(RS_ASSETS_DIR) + "/materials")) {
        if (entry.path().extension() == ".json") {
            EXPECT_TRUE(Material::LoadFile(entry.path().string())) << entry.path();
            ++count;
        }
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GT(count, 0);
}

TEST(Material, BadDataNamesTheSourceAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each text is valid JSON with one thing wrong: "#12345" is a digit short, while "#GG0000" has
    // the right length but no hex digits.
    const Case cases[] = {
        {R"({"color": [1, 0]})", "field 'color'"},
        {R"({"color": "#12345"})", "field 'color'"},
        {R"({"color": "#GG0000"})", "field 'color'"},
        {R"({"emissive": "red"})", "field 'emissive'"},
        {R"({"texture": 5})", "field 'texture'"},
        {R"({"rim": -1})", "field 'rim'"},
        {R"({"worldTiling": -2})", "field 'worldTiling'"},
        {R"({"worldTiling": "4"})", "field 'worldTiling'"},
        {R"({"colour": [1, 1, 1]})", "unknown field 'colour'"},
        {R"([1, 2, 3])", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        // A fresh log for each case, so an earlier message can't satisfy a later search.
        ErrorLog log;
        EXPECT_FALSE(Material::FromJson(nlohmann::json::parse(c.json), "materials/bad.json")) << c.json;
        EXPECT_NE(log.Text().find("materials/bad.json"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find(c.expected), std::string::npos) << c.json << " -> " << log.Text();
    }
    {
        ErrorLog log;
        EXPECT_FALSE(Material::LoadFile("/nonexistent/missing.json"));
        EXPECT_NE(log.Text().find("/nonexistent/missing.json"), std::string::npos);
    }
    {
        const std::string path = testing::TempDir() + "/rs_broken_material.json";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("{ \"color\": [1, 0, 0,, }", f);
        // Closing flushes the text to disk before LoadFile opens it.
        std::fclose(f);
        ErrorLog log;
        EXPECT_FALSE(Material::LoadFile(path));
        EXPECT_NE(log.Text().find("rs_broken_material.json"), std::string::npos);
        EXPECT_NE(log.Text().find("line 1"), std::string::npos) << log.Text();
    }
}

} // namespace
} // namespace rs
