/*
 * Checks the Animator and Animation components inside a running engine, from scene text to moved
 * transforms and called operations. SetUp registers the component types and installs the animation
 * system, which has to come before a scene that uses them is loaded. The tests then step frames of
 * 1/60 s, so frame counts stand for clip times, and read the result from the components, the
 * transforms or the log.
 */
#include "TestEngine.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

// Receives animation events by operation name and counts them.
class EventRecorder : public Component {
public:
    int hits = 0;
    std::vector<std::string> words;
    void Hit() { ++hits; }
    void Say(const std::string& word) { words.push_back(word); }
    // Events find their receiver by these registered names, so a method left out here could not be
    // called by a clip.
    static void Register(TypeBuilder<EventRecorder>& type) {
        type.Operation("Hit", &EventRecorder::Hit).Operation("Say", &EventRecorder::Say);
    }
};

class AnimationComponents : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimationTypes();
        TypeRegistry::Instance().Register<EventRecorder>("EventRecorder");
        InstallAnimation(t.engine());
    }
    test::TestEngine t;
};

TEST_F(AnimationComponents, AnimatorRunsTheControllerAndCallsEventOperations) {
    // The recorder sits on the same object as the Animator, where the clip's events are delivered.
    ASSERT_TRUE(t.LoadScene(R"({ "objects": [ { "name": "Bot", "children": [
        { "name": "Animator", "components": [
            { "type": "Animator", "controller": "controllers/fighter_knife.json" },
            { "type": "EventRecorder" } ] } ] } ] })"));
    auto* animator = t.Get<Animator>("Bot/Animator");
    auto* recorder = t.Get<EventRecorder>("Bot/Animator");
    ASSERT_NE(animator, nullptr);
    t.Frame();
    EXPECT_EQ(animator->evaluator().CurrentStateName(), "Idle");
    EXPECT_EQ(t.engine().GetSystem<AnimationSystem>()->AnimatorCount(), 1u);

    // The trigger is only stored here; the state changes in the next frame's update.
    EXPECT_TRUE(animator->SetTrigger("Attack"));
    t.Frame();
    EXPECT_EQ(animator->evaluator().CurrentStateName(), "Stab");
    t.Frame(12); // 0.2 s into the stab: the blade is drawn back, no hit yet
    EXPECT_EQ(recorder->hits, 0);
    EXPECT_LT(t.Find("Bot/Animator")->transform().localRotation().x, 0.0f);
    // 12 + 30 frames are 0.7 s, beyond the 0.6 s clip. A count of exactly one rules out a repeated
    // hit.
    t.Frame(30); // the 0.6 s clip has passed its hit moment once and gone back to idle
    EXPECT_EQ(recorder->hits, 1);
    EXPECT_EQ(animator->evaluator().CurrentStateName(), "Idle");
    EXPECT_TRUE(t.Errors().empty());
}

TEST_F(AnimationComponents, InactiveAnimatorDoesNotAdvance) {
    ASSERT_TRUE(t.LoadScene(R"({ "objects": [ { "name": "Model", "components": [
            { "type": "Animator", "controller": "controllers/fighter.json" } ] } ] })"));
    auto* animator = t.Get<Animator>("Model");
    t.Frame();
    // Set before the object is switched off, so the move to Run is already due. The five inactive
    // frames must not carry it out, and the value must still be there after reactivation.
    animator->SetFloat("Speed", 1.0f);
    t.Find("Model")->SetActive(false);
    t.Frame(5);
    EXPECT_EQ(animator->evaluator().CurrentStateName(), "Idle");
    t.Find("Model")->SetActive(true);
    t.Frame(12); // past the 0.15 s cross-fade
    EXPECT_EQ(animator->evaluator().CurrentStateName(), "Run");
}

TEST_F(AnimationComponents, MissingControllerOrReceiverIsReportedNotFatal) {
    ASSERT_TRUE(t.LoadScene(R"({ "objects": [ { "name": "A", "components": [
            { "type": "Animator", "controller": "controllers/none.json" } ] },
        { "name": "B", "components": [ { "type": "Animator", "controller": "controllers/fighter_knife.json" } ] } ] })"));
    t.Get<Animator>("B")->SetTrigger("Attack");
    // One second is enough for B to pass the hit moment of its attack, and B has no component that
    // offers Hit.
    t.Frame(60);
    EXPECT_TRUE(t.Logged("controllers/none.json"));
    EXPECT_TRUE(t.Logged("\"Hit\""));
    // With no controller loaded there is no parameter to set, so the call returns false.
    EXPECT_FALSE(t.Get<Animator>("A")->SetBool("Win", true));
}

TEST_F(AnimationComponents, AnimationPlaysItsDefaultClipOnAChild) {
    ASSERT_TRUE(t.LoadScene(R"({ "objects": [ { "name": "Button", "components": [
            { "type": "Animation", "clip": "clips/cell_merged.json", "clips": ["clips/fighter_idle.json"] },
            { "type": "EventRecorder" } ] } ] })"));
    auto* animation = t.Get<Animation>("Button");
    ASSERT_NE(animation, nullptr);
    // Already playing before the first frame, without a call to Play.
    EXPECT_TRUE(animation->IsPlaying("Merged"));
    t.Frame(7); // 0.117 s into the 0.35 s pop
    EXPECT_GT(t.Find("Button")->transform().localScale().x, 1.15f);
    // 37 frames in all are 0.617 s, past the 0.35 s clip, so it has ended and left the scale at 1.
    t.Frame(30);
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_FLOAT_EQ(t.Find("Button")->transform().localScale().x, 1.0f);

    // Stopped, rewound and held at its first frame by speed 0.
    animation->Stop();
    animation->SetTime("Idle", 0.0f);
    animation->SetSpeed("Idle", 0.0f);
    // Clips from the extra list are played by the name inside the clip, here Idle, not by their
    // file path.
    ASSERT_TRUE(animation->Play("Idle"));
    t.Frame(10);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(t.Find("Button")->transform().localPosition().y, 0.0f);
}

} // namespace
} // namespace rs
