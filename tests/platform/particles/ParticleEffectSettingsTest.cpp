/*
 * Checks how particle effect settings are read from JSON: one test feeds a full description with
 * the different forms a value may take, the other feeds descriptions with one mistake each. A good
 * description gives filled settings; a bad one gives an empty optional and one logged error that
 * names the source and the field.
 */
#include "platform/particles/ParticleEffectSettings.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

using nlohmann::json;

// Catches error messages and keeps the console quiet while it lives. The destructor removes the
// sink first, because the sink writes into errors, and then switches console output on whatever it
// was before.
struct ErrorLog {
    ErrorLog() {
        Log::SetConsoleOutput(false);
        handle = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) {
                errors.emplace_back(text);
            }
        });
    }
    ~ErrorLog() {
        Log::RemoveSink(handle);
        Log::SetConsoleOutput(true);
    }
    std::vector<std::string> errors;
    int handle = 0;
};

TEST(ParticleEffectSettings, ReadsEveryFieldForm) {
    const auto settings = ParticleEffectSettings::FromJson(json::parse(R"({
        "duration": 1.5, "looping": false, "playOnAwake": false, "startDelay": 0.2, "rateOverTime": 0,
        "bursts": [ { "time": 0.5, "count": 4 }, { "time": 0, "count": 40 } ],
        "startLifetime": [1, 2], "startSpeed": 3, "startSize": [0.1, 0.3],
        "startColor": [ [1, 0, 0], [0, 0, 1, 0.5] ],
        "colorOverLifetime": [ { "time": 1, "color": [1, 1, 1, 0] }, { "time": 0, "color": [1, 1, 1, 1] } ],
        "sizeOverLifetime": [ { "time": 0, "size": 1 }, { "time": 1, "size": 0 } ],
        "gravityModifier": 0.5, "shape": "sphere", "radius": 0.25, "maxParticles": 200, "worldSpace": true })"),
                                                           "confetti");
    ASSERT_TRUE(settings.has_value());
    EXPECT_FLOAT_EQ(settings->duration, 1.5f);
    EXPECT_FALSE(settings->looping);
    EXPECT_FALSE(settings->playOnAwake);
    ASSERT_EQ(settings->bursts.size(), 2u);
    EXPECT_EQ(settings->bursts[0].count, 40); // sorted by time
    EXPECT_FLOAT_EQ(settings->startLifetime.max, 2.0f);
    // A single number fills both ends of the range, so 3 reads as 3 to 3.
    EXPECT_FLOAT_EQ(settings->startSpeed.min, 3.0f);
    EXPECT_FLOAT_EQ(settings->startSpeed.max, 3.0f);
    // A colour of three numbers gets alpha 1.
    EXPECT_EQ(settings->startColor.a, Vec4(1, 0, 0, 1));
    EXPECT_EQ(settings->startColor.b, Vec4(0, 0, 1, 0.5f));
    // The keys are written with time 1 before time 0, so they have to be put in order first. Alpha
    // then falls from 1 to 0 and is 0.5 halfway; size, by the same rule, is 0.75 at a quarter.
    EXPECT_FLOAT_EQ(settings->ColorAt(0.5f).a, 0.5f);
    EXPECT_FLOAT_EQ(settings->SizeAt(0.25f), 0.75f);
    EXPECT_EQ(settings->shape, ParticleShape::Sphere);
    EXPECT_EQ(settings->maxParticles, 200);
    EXPECT_TRUE(settings->worldSpace);
}

TEST(ParticleEffectSettings, BadDataNamesTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // An unknown key such as emissionRate is an error as well, not something to skip.
    const Case cases[] = {
        {R"({ "duration": "long" })", "duration"},
        {R"({ "startLifetime": [3, 1] })", "startLifetime"},
        {R"({ "startColor": [1, 0] })", "startColor"},
        {R"({ "bursts": [ { "time": 0 } ] })", "bursts[0].count"},
        {R"({ "shape": "donut" })", "shape"},
        {R"({ "emissionRate": 3 })", "emissionRate"},
        {R"({ "colorOverLifetime": [ { "time": 0, "color": "red" } ] })", "colorOverLifetime[0].color"},
    };
    for (const Case& c : cases) {
        // A new log for each row, so the count of one belongs to that row alone.
        ErrorLog log;
        EXPECT_FALSE(ParticleEffectSettings::FromJson(json::parse(c.text), "templates/fx.json").has_value());
        ASSERT_EQ(log.errors.size(), 1u) << c.text;
        EXPECT_NE(log.errors[0].find("templates/fx.json"), std::string::npos) << log.errors[0];
        // The colon ends the match, so a longer name that merely begins with the field does not
        // pass.
        EXPECT_NE(log.errors[0].find(std::string(c.field) + ":"), std::string::npos) << log.errors[0];
    }
}

} // namespace
} // namespace rs
