/*
 * Checks animation clips built from JSON: sampling of tracks, wrapping of time, event order, and
 * the errors for bad data. Most tests parse a small inline text through MakeClip and question the
 * resulting clip. The failure tests call the loaders directly and read the captured log, since a
 * refused clip comes back as an empty optional with its reason logged.
 */
#include "platform/animation/AnimationClip.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

using nlohmann::json;

// A failed parse is recorded as a test failure, yet the caller still gets an empty clip, so the
// test goes on without reading an empty optional.
AnimationClip MakeClip(const char* text) {
    auto clip = AnimationClip::FromJson(json::parse(text), "test");
    EXPECT_TRUE(clip.has_value());
    return clip.value_or(AnimationClip{});
}

TEST(AnimationClip, SamplesTracksLinearlyAndHoldsOutsideKeys) {
    const AnimationClip clip = MakeClip(R"({ "name": "Swing", "tracks": [
        { "path": "Body/Arm", "property": "localRotation",
          "keys": [ { "time": 0.5, "value": [0, 0, 0] }, { "time": 1.5, "value": [90, -40, 10] } ] },
        { "property": "localPosition", "keys": [ { "time": 0, "value": [1, 2, 3] } ] } ] })");
    EXPECT_EQ(clip.Name(), "Swing");
    EXPECT_FLOAT_EQ(clip.Length(), 1.5f); // latest key
    EXPECT_FALSE(clip.IsLooping());

    struct Case {
        float time;
        Vec3 arm;
    };
    // Time 1.0 lies halfway between the keys at 0.5 and 1.5, so [90, -40, 10] is halved to (45,
    // -20, 5). Times before the first key or after the last one hold the nearest key's value.
    for (const Case& c : {Case{0.0f, {0, 0, 0}}, Case{0.5f, {0, 0, 0}}, Case{1.0f, {45, -20, 5}},
                          Case{1.5f, {90, -40, 10}}, Case{9.0f, {90, -40, 10}}}) {
        std::vector<ClipSample> samples;
        clip.Sample(c.time, samples);
        ASSERT_EQ(samples.size(), 2u);
        EXPECT_EQ(samples[0].path, "Body/Arm");
        EXPECT_EQ(samples[0].property, AnimatedProperty::LocalRotation);
        EXPECT_NEAR(samples[0].value.x, c.arm.x, 1e-4f) << c.time;
        EXPECT_NEAR(samples[0].value.y, c.arm.y, 1e-4f) << c.time;
        EXPECT_NEAR(samples[0].value.z, c.arm.z, 1e-4f) << c.time;
        // A track without a path gets the empty path, and its single key gives the same value at
        // each time.
        EXPECT_EQ(samples[1].path, "");
        EXPECT_EQ(samples[1].value, Vec3(1, 2, 3));
    }
}

TEST(AnimationClip, LocalTimeWrapsOnlyLoopingClips) {
    const AnimationClip once = MakeClip(R"({ "length": 2 })");
    const AnimationClip loop = MakeClip(R"({ "length": 2, "loop": true })");
    // Without looping, 5 s is held at the 2 s length.
    EXPECT_FLOAT_EQ(once.LocalTime(5.0f), 2.0f);
    // 5 s is two full loops of 2 s and 1 s more.
    EXPECT_FLOAT_EQ(loop.LocalTime(5.0f), 1.0f);
    // An exact multiple of the length gives the start of the clip, not its end.
    EXPECT_FLOAT_EQ(loop.LocalTime(4.0f), 0.0f);
}

TEST(AnimationClip, ReadsEventsSortedWithTheirArgument) {
    const AnimationClip clip = MakeClip(R"({ "length": 1, "events": [
        { "time": 0.7, "function": "Say", "string": "hi" }, { "time": 0.2, "function": "Hit" },
        { "time": 0.4, "function": "Count", "int": 3 }, { "time": 0.5, "function": "Scale", "float": 1.5 } ] })");
    ASSERT_EQ(clip.Events().size(), 4u);
    // The file order is 0.7, 0.2, 0.4, 0.5; sorted by time it becomes Hit, Count, Scale, Say.
    EXPECT_EQ(clip.Events()[0].function, "Hit");
    EXPECT_EQ(clip.Events()[0].argument, EventArgument::None);
    EXPECT_EQ(clip.Events()[1].argument, EventArgument::Int);
    EXPECT_EQ(clip.Events()[1].intValue, 3);
    EXPECT_EQ(clip.Events()[2].argument, EventArgument::Float);
    EXPECT_FLOAT_EQ(clip.Events()[2].floatValue, 1.5f);
    EXPECT_EQ(clip.Events()[3].stringValue, "hi");
}

// Event instances passed between two state times, for a 1 s clip with events at 0, 0.5 and 1.
TEST(AnimationClip, EventsCrossedCountsEveryPassOnce) {
    const char* events =
        R"("events": [ { "time": 0, "function": "Start" }, { "time": 0.5, "function": "Mid" },
                                        { "time": 1, "function": "End" } ])";
    const AnimationClip once = MakeClip((std::string(R"({ "length": 1, )") + events + "}").c_str());
    const AnimationClip loop =
        MakeClip((std::string(R"({ "length": 1, "loop": true, )") + events + "}").c_str());
    struct Case {
        const AnimationClip* clip;
        // State times keep growing across loops and are not wrapped: 2.6 is 0.6 s into the third
        // pass.
        float from, to;
        std::string expected;
    };
    const Case cases[] = {
        {&once, 0.0f, 0.5f, "Mid "},           // the start belongs to entering, not to a step
        {&once, 0.5f, 1.0f, "End "},           // (from, to]: Mid was the previous step's
        {&once, 1.0f, 3.0f, ""},               // past the end nothing repeats
        {&once, 0.2f, 0.2f, ""},               // a step of zero passes nothing
        {&loop, 0.6f, 1.0f, "End Start "},     // the end of one loop, then the start of the next
        {&loop, 1.0f, 1.2f, ""},               // ... not again in the next step
        {&loop, 0.9f, 1.6f, "End Start Mid "}, // wrap inside one step
        {&loop, 0.4f, 2.6f, "Mid End Start Mid End Start Mid "},
    };
    for (const Case& c : cases) {
        std::string fired;
        // The callback joins the names in firing order, so a wrong order fails as surely as a
        // missing or repeated event. From 0.4 to 2.6 the loop passes Mid at 0.5, 1.5 and 2.5, and
        // an End and Start pair at 1 and at 2.
        c.clip->EventsCrossed(c.from, c.to, [&](const AnimationEvent& e) { fired += e.function + " "; });
        EXPECT_EQ(fired, c.expected) << (c.clip == &loop ? "loop " : "once ") << c.from << " → " << c.to;
    }
}

TEST(AnimationClip, BadDataNamesTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text breaks one rule and is paired with the path of the field to blame. For keys out of
    // order that is the later key, and an event with two arguments is blamed as a whole.
    const Case cases[] = {
        {R"([])", "(root)"},
        {R"({ "tracks": [ { "property": "colour", "keys": [ { "time": 0, "value": [0,0,0] } ] } ] })",
         "tracks[0].property"},
        {R"({ "tracks": [ { "property": "localScale", "keys": [] } ] })", "tracks[0].keys"},
        {R"({ "tracks": [ { "property": "localScale", "keys": [ { "time": 0, "value": [0,0] } ] } ] })",
         "tracks[0].keys[0].value"},
        {R"({ "tracks": [ { "property": "localScale", "keys": [ { "time": 1, "value": [0,0,0] },
                                                               { "time": 0.5, "value": [0,0,0] } ] } ] })",
         "tracks[0].keys[1].time"},
        {R"({ "events": [ { "time": 0.1 } ] })", "events[0].function"},
        {R"({ "events": [ { "time": 0.1, "function": "A", "int": 1, "float": 2 } ] })", "events[0]"},
        {R"({ "length": 0.5, "events": [ { "time": 0.8, "function": "A" } ] })", "length"},
        {R"({ "loop": "yes" })", "loop"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(AnimationClip::FromJson(json::parse(c.text), "clips/bad.json").has_value()) << c.text;
        // Exactly one error per text: a bad field must not set off follow-up messages.
        ASSERT_EQ(log.errors.size(), 1u) << c.text;
        EXPECT_NE(log.errors[0].find("clips/bad.json"), std::string::npos) << log.errors[0];
        // The colon ends the path, so a message about events[0].function cannot pass for one about
        // events[0].
        EXPECT_NE(log.errors[0].find(std::string(c.field) + ":"), std::string::npos) << log.errors[0];
    }
}

TEST(AnimationClip, MissingOrBrokenFileIsAnError) {
    test::LogCapture log;
    EXPECT_FALSE(AnimationClip::LoadFile(std::string(RS_TEST_DIR) + "/no_such_clip.json").has_value());
    EXPECT_FALSE(AnimationClip::LoadFile(std::string(RS_TEST_DIR) + "/broken_clip.json").has_value());
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[1].find("broken_clip.json"), std::string::npos);
    // A file that cannot be parsed has no field to name, so (syntax) stands in the message
    // instead.
    EXPECT_NE(log.errors[1].find("(syntax)"), std::string::npos);
}

} // namespace
} // namespace rs
