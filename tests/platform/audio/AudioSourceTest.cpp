/*
 * Checks when an AudioSource counts as playing: from its start on awake to the clip's end, while
 * looping, and across deactivation, disabling and a change of clip. The fixture registers the
 * audio types and installs audio on a test engine, then each test loads a one-object scene from
 * JSON and steps it frame by frame. Sound moves on with those frames, so durations are checked as
 * frame counts. The placement maths and the JSON form of a clip path are tested without an engine.
 */
#include "platform/audio/AudioSource.h"

#include "TestEngine.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Callbacks.h"
#include "platform/core/Time.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rs {
namespace {

// shot.wav is 0.2 s: 12 frames of 1/60 s.
constexpr int kShotFrames = 12;

class AudioSourceTest : public ::testing::Test {
protected:
    // Runs before any scene is loaded, because the scene JSON refers to the component by its type
    // name.
    AudioSourceTest() {
        RegisterAudioTypes();
        InstallAudio(t.engine());
    }

    // The fields are pasted as raw JSON after the type and a comma, so they need at least one
    // member and no trailing comma. Returns whether the scene loaded, which the bad-data test
    // expects to be false.
    bool Load(const std::string& fields, bool active = true) {
        return t.LoadScene(R"({"objects": [{"name": "Speaker", "active": )" +
                           std::string(active ? "true" : "false") +
                           R"(, "components": [{"type": "AudioSource", )" + fields + "}]}]}");
    }
    AudioSource* Source() { return t.Get<AudioSource>("Speaker"); }

    test::TestEngine t;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsAndEndsAtTheClipLength) {
    ASSERT_TRUE(Load(R"("clip": "sounds/shot.wav")")) << ::testing::PrintToString(t.Errors());
    AudioSource* source = Source();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->clip().length(), 0.2f, 1e-4f);
    // 11 frames are about 0.183 s, still inside the clip; the twelfth reaches 0.2 s and ends it.
    t.Frame(kShotFrames - 1);
    EXPECT_TRUE(source->isPlaying());
    t.Frame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SoundGoesOnWhileGameTimeIsFrozen) {
    ASSERT_TRUE(Load(R"("clip": "sounds/shot.wav")"));
    Time::SetTimeScale(0.0f);
    t.Frame(kShotFrames);
    EXPECT_FALSE(Source()->isPlaying());
    // The time scale is set through a static call and not through this test's engine, so it is put
    // back for the tests that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStoppedByItsBoundOperation) {
    ASSERT_TRUE(Load(R"("clip": "sounds/clock_tick.wav", "loop": true, "volume": 1.5)"));
    AudioSource* source = Source();
    // The 1.5 from the scene is clamped to full volume.
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    // 150 frames are 2.5 s, so the 1 s clip has wrapped round twice by now.
    t.Frame(150);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(InvokeOperation(source->gameObject(), "AudioSource", "Stop", {}));
    EXPECT_FALSE(source->isPlaying());
    InvokeOperation(source->gameObject(), "AudioSource", "Play", {});
    EXPECT_TRUE(source->isPlaying());
    // Turning the loop off lets the running clip (1 s) finish.
    source->SetLoop(false);
    // Play has just started the clip afresh, so 59 frames leave it one frame short of its 1 s end.
    t.Frame(59);
    EXPECT_TRUE(source->isPlaying());
    t.Frame();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivationStopsAndActivationPlaysOnAwakeAgain) {
    ASSERT_TRUE(Load(R"("clip": "sounds/clock_tick.wav", "loop": true)"));
    AudioSource* source = Source();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // Disabling the component alone stops the sound too, though its object stays active.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ClipSetInCodeWaitsForPlay) {
    ASSERT_TRUE(Load(R"("playOnAwake": false)"));
    AudioSource* source = Source();
    EXPECT_FALSE(source->isPlaying());
    source->Play(); // no clip: nothing to hear
    EXPECT_FALSE(source->isPlaying());
    source->SetClipPath("sounds/win.wav");
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Setting a clip stops the one that plays and does not start the new one.
    source->SetClip(AudioClipRef("sounds/defeat.wav"));
    EXPECT_FALSE(source->isPlaying());
    // A one-shot does not make the source itself count as playing.
    source->PlayOneShot(AudioClipRef("sounds/click.wav"));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAnInactiveSourceIsIgnoredWithAWarning) {
    ASSERT_TRUE(Load(R"("clip": "sounds/shot.wav")", false));
    // The object is loaded inactive, so it is looked up with FindAnywhere instead of the fixture's
    // Source().
    AudioSource* source = test::FindAnywhere(t.world(), "Speaker")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(t.Logged("Speaker"));
    EXPECT_TRUE(t.Logged("not active and enabled"));
}

TEST_F(AudioSourceTest, BadClipDataIsALoadErrorNamingTheField) {
    struct Case {
        const char* fields;
        const char* message;
    };
    const Case cases[] = {
        {R"("clip": "sounds/nothing_here.wav")", "nothing_here.wav"},
        {R"("clip": 12)", "sound clip path"},
        {R"("clip": "../secret.wav")", "may not leave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Without this, messages logged by the previous case could satisfy the checks below.
        t.ClearLog();
        EXPECT_FALSE(Load(c.fields));
        EXPECT_TRUE(t.Logged(c.message));
        EXPECT_TRUE(t.Logged("clip"));
    }
}

TEST(AudioSourcePlacementTest, AngleIsClockwiseFromTheListenersViewAndDistanceFades) {
    AudioListenerPose listener;
    // The listener stands at x = 10, so positions in the table are not offsets. With a reach of 1
    // to 40, x = 30.5 is 20.5 away and gives (20.5 - 1) / 39 = 0.5; nearer than 1 gives 0 and
    // beyond 40 gives 1.
    listener.position = Vec3(10.0f, 0.0f, 0.0f);
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 position;
        float angle, distance;
    };
    // A quarter turn about the y axis takes the forward direction from +z to +x, so a source
    // further along x is then straight ahead.
    const Quat turnedRight = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    const Case cases[] = {
        {"ahead, within reach", Quat(1, 0, 0, 0), Vec3(10, 0, 1), 0.0f, 0.0f},
        {"right, half way", Quat(1, 0, 0, 0), Vec3(30.5f, 0, 0), 90.0f, 0.5f},
        {"behind, too far", Quat(1, 0, 0, 0), Vec3(10, 0, -100), 180.0f, 1.0f},
        {"left", Quat(1, 0, 0, 0), Vec3(5, 0, 0), -90.0f, 4.0f / 39.0f},
        {"ahead of a listener turned right", turnedRight, Vec3(15, 0, 0), 0.0f, 4.0f / 39.0f},
        {"at the listener", Quat(1, 0, 0, 0), Vec3(10, 0, 0), 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener.rotation = c.rotation;
        const auto placement = AudioSource::PlacementFrom(listener, c.position, 1.0f, 40.0f);
        // 180 and -180 degrees are the same direction, so the sign is compared only when the
        // source is not directly behind.
        EXPECT_NEAR(std::fabs(placement.angle), std::fabs(c.angle), 0.01f);
        if (std::fabs(c.angle) < 179.0f) {
            EXPECT_NEAR(placement.angle, c.angle, 0.01f);
        }
        EXPECT_NEAR(placement.distance, c.distance, 1e-4f);
    }
}

TEST_F(AudioSourceTest, SpatialSourcesAreFollowedWhileEnabled) {
    ASSERT_TRUE(Load(R"("clip": "sounds/clock_tick.wav", "loop": true, "spatial": true, "maxDistance": 20)"));
    EXPECT_FLOAT_EQ(Source()->maxDistance, 20.0f);
    int asked = 0;
    AudioSystem::Get().SetListenerProvider([&]() -> std::optional<AudioListenerPose> {
        ++asked;
        return AudioListenerPose{};
    });
    t.Frame();
    // One spatial source asks for the listener's pose once in a frame.
    EXPECT_EQ(asked, 1);
    Source()->SetEnabled(false);
    t.Frame();
    EXPECT_EQ(asked, 1) << "a disabled source is no longer placed";
}

TEST(AudioClipRefTest, WritesItsPathOrNull) {
    // An empty reference is written as null, not as an empty string.
    EXPECT_EQ(FieldCodec<AudioClipRef>::Write(AudioClipRef()), nlohmann::json(nullptr));
    EXPECT_EQ(FieldCodec<AudioClipRef>::Write(AudioClipRef("sounds/hit.wav")),
              nlohmann::json("sounds/hit.wav"));
}

} // namespace
} // namespace rs
