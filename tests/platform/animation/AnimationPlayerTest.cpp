/*
 * Checks playback of named clips by a player that is stepped by hand, with no engine or scene.
 * SetUp gives it a looping clip and a one-shot clip that animate different properties, so each
 * writes its own pose slot. A test calls Play, then Update with a time step, and reads the pose
 * and the events of that step.
 */
#include "platform/animation/AnimationPlayer.h"

#include "LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

// The player takes shared, constant clips. A failed parse marks the test as failed and yields an
// empty clip in place of a crash.
std::shared_ptr<const AnimationClip> MakeClip(const char* text) {
    auto clip = AnimationClip::FromJson(nlohmann::json::parse(text), "test");
    EXPECT_TRUE(clip.has_value());
    return std::make_shared<const AnimationClip>(clip.value_or(AnimationClip{}));
}

// "Wiggle" loops x from 0 to 4 over 1 s; "New Animation" moves y from 1 to 3 once over 1 s.
class AnimationPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        player.AddClip(MakeClip(R"({ "name": "Wiggle", "length": 1, "loop": true, "tracks": [
            { "property": "localPosition", "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [4, 0, 0] } ] } ],
            "events": [ { "time": 0, "function": "Begin" } ] })"));
        player.AddClip(MakeClip(R"({ "name": "New Animation", "length": 1, "tracks": [
            { "property": "localScale", "keys": [ { "time": 0, "value": [1, 1, 1] }, { "time": 1, "value": [3, 3, 3] } ] } ],
            "events": [ { "time": 1, "function": "Done" } ] })"));
    }
    // Slot 0 is the looping clip's position and slot 1 below is the one-shot clip's scale, in the
    // order in which SetUp adds the clips.
    float X() const { return player.Pose().Value(0).x; }
    float Scale() const { return player.Pose().Value(1).x; }

    AnimationPlayer player;
};

TEST_F(AnimationPlayerTest, PlaysTheDefaultClipAndStopRewinds) {
    EXPECT_EQ(player.DefaultClip(), "Wiggle");
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_TRUE(player.Play());
    player.Update(0.25f);
    EXPECT_TRUE(player.IsPlaying("Wiggle"));
    EXPECT_EQ(player.Events().size(), 1u); // the start event of the entered clip
    // A quarter of the way from 0 to 4 is 1; the second quarter second brings it to 2.
    EXPECT_FLOAT_EQ(X(), 1.0f);
    player.Play(); // already playing: goes on without rewinding
    player.Update(0.25f);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.GetTime("Wiggle"), 0.0f);
    player.Update(0.25f);
    // Once stopped, the clip no longer writes its slot, so an update leaves it marked as
    // unwritten.
    EXPECT_FALSE(player.Pose().IsWritten(0));
}

TEST_F(AnimationPlayerTest, ClipHeldAtItsFirstFrameBySpeedZero) {
    player.Play();
    player.Update(0.5f);
    player.Stop();
    player.SetTime("New Animation", 0.0f);
    player.SetSpeed("New Animation", 0.0f);
    ASSERT_TRUE(player.Play("New Animation"));
    // Ten steps of 0.1 s would finish this 1 s clip at normal speed; at speed 0 it neither moves
    // nor ends.
    for (int i = 0; i < 10; ++i) {
        player.Update(0.1f);
    }
    EXPECT_TRUE(player.IsPlaying("New Animation"));
    EXPECT_FALSE(player.IsPlaying("Wiggle"));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(player.Pose().IsWritten(0));
}

TEST_F(AnimationPlayerTest, OneShotClipEndsOnItsFinalPoseAndEvent) {
    player.Play("New Animation");
    player.Update(0.75f);
    EXPECT_TRUE(player.Events().empty());
    // The step goes from 0.75 to 1.25, past the end at 1. The final pose and the Done event still
    // come out in this update, though the clip has already stopped and rewound.
    player.Update(0.5f);
    ASSERT_EQ(player.Events().size(), 1u);
    EXPECT_EQ(player.Events()[0]->function, "Done");
    EXPECT_FLOAT_EQ(Scale(), 3.0f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.GetTime("New Animation"), 0.0f);
    player.Update(0.5f);
    // Events belong to a single update, so Done is not reported again.
    EXPECT_TRUE(player.Events().empty());
}

TEST_F(AnimationPlayerTest, UnknownClipWarnsAndReturnsFalse) {
    test::LogCapture log;
    EXPECT_FALSE(player.Play("Dance"));
    EXPECT_FALSE(player.SetSpeed("Dance", 2.0f));
    EXPECT_FALSE(player.IsPlaying());
    // One warning for each refused call; asking IsPlaying adds none.
    EXPECT_EQ(log.warnings.size(), 2u);
}

} // namespace
} // namespace rs
