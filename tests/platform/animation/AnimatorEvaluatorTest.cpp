/*
 * Each test builds a controller from JSON text, puts an AnimatorEvaluator on it, sets parameters
 * and steps time with Update, then reads back the state, the events or the pose. MakeController
 * does the parsing and Fired turns the events of the latest update into text that can be compared.
 * Parameters only take effect at the next Update, so the tests set first, update, and check last.
 * The step lengths matter: an update that enters a state through a transition leaves it at its
 * start, and the following updates move it on. Controllers are const and shared, while state, time
 * and parameter values belong to one evaluator.
 */
#include "platform/animation/AnimatorEvaluator.h"

#include "LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

using nlohmann::json;

// A controller that FromJson rejects counts as a test failure that prints the JSON, and the caller
// gets a null pointer. EXPECT rather than ASSERT is needed because the function returns a value.
std::shared_ptr<const AnimatorController> MakeController(const std::string& text) {
    auto controller = AnimatorController::FromJson(json::parse(text), "test", nullptr);
    EXPECT_TRUE(controller.has_value()) << text;
    // The controller is moved out of the optional into shared ownership, so one parsed controller
    // can serve several evaluators, as in TransitionTable.
    return controller ? std::make_shared<const AnimatorController>(std::move(*controller)) : nullptr;
}

// Names of the events of the last update, space separated.
std::string Fired(const AnimatorEvaluator& animator) {
    // Every name is followed by a space, the last one too, so expected texts read "Start " and an
    // update without events gives an empty string. The order of Events() is kept, which lets the
    // tests check it.
    std::string names;
    for (const AnimationEvent* event : animator.Events()) {
        names += event->function + " ";
    }
    return names;
}

// A locomotion machine: Idle ⇄ Run on Speed, Shoot while Attack, Jump on the Go trigger (back after
// its 0.5 s clip), Level2 while Level == 2.
const char* kLocomotion = R"({
  "parameters": [ { "name": "Speed", "type": "float" }, { "name": "Attack", "type": "bool" },
                  { "name": "Go", "type": "trigger" }, { "name": "Level", "type": "int" } ],
  "states": [ { "name": "Idle" }, { "name": "Run" }, { "name": "Shoot" },
              { "name": "Jump", "clip": { "length": 0.5 } }, { "name": "Level2" } ],
  "transitions": [
    { "from": "any", "to": "Jump", "conditions": [ { "parameter": "Go" } ] },
    { "from": "Idle", "to": "Shoot", "conditions": [ { "parameter": "Attack", "mode": "if" } ] },
    { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Speed", "mode": "greater", "threshold": 0.1 } ] },
    { "from": "Idle", "to": "Level2", "conditions": [ { "parameter": "Level", "mode": "equals", "threshold": 2 } ] },
    { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "less", "threshold": 0.1 } ] },
    { "from": "Shoot", "to": "Idle", "conditions": [ { "parameter": "Attack", "mode": "ifNot" } ] },
    { "from": "Jump", "to": "Idle", "exitTime": 1 } ] })";

// Each row sets parameters on a fresh evaluator and names the state expected after a single short
// update, so a row covers one decision of the machine and not a chain of them.
TEST(AnimatorEvaluator, TransitionTable) {
    struct Case {
        const char* name;
        std::function<void(AnimatorEvaluator&)> set;
        const char* expected;
    };
    // "greater" is strict, and the row at the threshold also depends on precision: 0.1f widened to
    // double is slightly more than 0.1, so comparing in double would give Run instead of Idle.
    const Case cases[] = {
        {"defaults stay in the default state", [](AnimatorEvaluator&) {}, "Idle"},
        {"float above the threshold", [](AnimatorEvaluator& a) { a.SetFloat("Speed", 0.5f); }, "Run"},
        {"float at the threshold is not above", [](AnimatorEvaluator& a) { a.SetFloat("Speed", 0.1f); },
         "Idle"},
        {"bool true", [](AnimatorEvaluator& a) { a.SetBool("Attack", true); }, "Shoot"},
        {"first matching transition in file order",
         [](AnimatorEvaluator& a) {
             // Both conditions hold in Idle. The transition to Shoot stands before the one to Run
             // in the JSON, so it wins, whatever order the parameters were set in.
             a.SetFloat("Speed", 1.0f);
             a.SetBool("Attack", true);
         },
         "Shoot"},
        {"any-state trigger beats the state's own",
         [](AnimatorEvaluator& a) {
             // Idle could go to Shoot through Attack, but the "any" transition on Go is taken in
             // its place.
             a.SetBool("Attack", true);
             a.SetTrigger("Go");
         },
         "Jump"},
        {"int equals", [](AnimatorEvaluator& a) { a.SetInteger("Level", 2); }, "Level2"},
        {"int not equal", [](AnimatorEvaluator& a) { a.SetInteger("Level", 3); }, "Idle"},
        {"SetBool on a trigger sets it", [](AnimatorEvaluator& a) { a.SetBool("Go", true); }, "Jump"},
        {"a reset trigger does nothing",
         [](AnimatorEvaluator& a) {
             a.SetTrigger("Go");
             a.ResetTrigger("Go");
         },
         "Idle"},
    };
    const auto controller = MakeController(kLocomotion);
    for (const Case& c : cases) {
        // A new evaluator per row keeps parameters and the current state of the previous row out
        // of this one.
        AnimatorEvaluator animator(controller);
        c.set(animator);
        animator.Update(0.02f);
        EXPECT_EQ(animator.CurrentStateName(), c.expected) << c.name;
    }
}

// Speed 1 is above 0.1 and leads to Run; Speed 0 is below 0.1 and leads back. Each change needs
// its own update.
TEST(AnimatorEvaluator, GoesBackWhenTheConditionTurns) {
    AnimatorEvaluator animator(MakeController(kLocomotion));
    animator.SetFloat("Speed", 1.0f);
    animator.Update(0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    animator.SetFloat("Speed", 0.0f);
    animator.Update(0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// The trigger reads as true until the transition takes it, and as false straight after that
// update. Steps of 0.125 are exact in binary, so four of them add up to exactly 0.5 and the exit
// does not hang on rounding.
TEST(AnimatorEvaluator, TriggerIsConsumedByOneTransition) {
    AnimatorEvaluator animator(MakeController(kLocomotion));
    animator.SetTrigger("Go");
    EXPECT_TRUE(animator.GetBool("Go"));
    animator.Update(0.125f);
    EXPECT_EQ(animator.CurrentStateName(), "Jump");
    EXPECT_FALSE(animator.GetBool("Go"));
    // The 0.5 s clip ends after four steps;, the machine returns and does not jump again.
    for (int i = 0; i < 4; ++i) {
        animator.Update(0.125f);
    }
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    for (int i = 0; i < 5; ++i) {
        animator.Update(0.125f);
    }
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// Jump is entered at time 0 by the first update. The next one brings it to 0.125 s with Go still
// held, and three more reach 0.5 s. That update leaves for Idle and stops there although Go is
// set, so one update does not chain two transitions; the following one takes the trigger.
TEST(AnimatorEvaluator, TriggerWaitsUntilATransitionCanTakeIt) {
    AnimatorEvaluator animator(MakeController(kLocomotion));
    animator.SetTrigger("Go");
    animator.Update(0.125f); // Jump, trigger consumed
    animator.SetTrigger("Go");
    animator.Update(0.125f); // already in Jump: an any-state transition does not re-enter by default
    EXPECT_EQ(animator.CurrentStateName(), "Jump");
    EXPECT_TRUE(animator.GetBool("Go"));
    for (int i = 0; i < 3; ++i) {
        animator.Update(0.125f);
    }
    EXPECT_EQ(animator.CurrentStateName(), "Idle"); // exit time 1 reached at 0.5 s
    animator.Update(0.125f);
    EXPECT_EQ(animator.CurrentStateName(), "Jump"); // the waiting trigger fires now
    EXPECT_FALSE(animator.GetBool("Go"));
}

TEST(AnimatorEvaluator, ExitTimeLeavesAfterTheClipLength) {
    AnimatorEvaluator animator(MakeController(kLocomotion));
    animator.SetTrigger("Go");
    animator.Update(0.1f);
    int updates = 0;
    // The limit of 100 makes a machine that stays in Jump fail the count below instead of looping
    // forever.
    while (animator.CurrentStateName() == "Jump" && updates < 100) {
        animator.Update(0.125f);
        ++updates;
    }
    EXPECT_EQ(updates, 4); // 4 × 0.125 s = the 0.5 s clip
}

// Loop has events at both ends of its clip, so at each wrap the End of one pass and the Start of
// the next fall on the same moment. Once does not loop, and its speed of 2 plays the 1 s clip in
// 0.5 s. The trigger and the state share the name "Once" without getting in each other's way.
const char* kEvents = R"({
  "parameters": [ { "name": "Once", "type": "trigger" } ],
  "states": [
    { "name": "Loop", "clip": { "length": 1, "loop": true, "events": [
        { "time": 0, "function": "Start" }, { "time": 0.5, "function": "Mid" }, { "time": 1, "function": "End" } ] } },
    { "name": "Once", "speed": 2, "clip": { "length": 1, "events": [
        { "time": 0, "function": "OnceStart" }, { "time": 1, "function": "OnceEnd" } ] } } ],
  "transitions": [ { "from": "Loop", "to": "Once", "conditions": [ { "parameter": "Once" } ] } ] })";

// The first update both reports the event at time 0 and advances to 0.25 s, so Mid comes with the
// second update and the wrap with the fourth and the eighth. The bars separate the updates, which
// makes empty ones visible: after the Mid at 0.5 s, the step to 0.75 s adds only a bar.
TEST(AnimatorEvaluator, LoopingEventsFireOncePerPassIncludingTheWrap) {
    AnimatorEvaluator animator(MakeController(kEvents));
    std::string timeline;
    for (int i = 0; i < 9; ++i) {
        animator.Update(0.25f);
        timeline += "|" + Fired(animator);
    }
    EXPECT_EQ(timeline, "|Start |Mid ||End Start ||Mid ||End Start |");
}

// The zero-length update reports Start without moving. The step from 0 to 2.25 s then passes 0.5,
// 1, 1.5 and 2 s, and gives Mid, End with Start, Mid, End with Start; the Start at time 0 is not
// reported again.
TEST(AnimatorEvaluator, OneStepOverSeveralLoopsReportsEveryPassInOrder) {
    AnimatorEvaluator animator(MakeController(kEvents));
    animator.Update(0.0f);
    EXPECT_EQ(Fired(animator), "Start ");
    animator.Update(2.25f);
    EXPECT_EQ(Fired(animator), "Mid End Start Mid End Start ");
}

TEST(AnimatorEvaluator, EnteredStateReportsItsStartEventsAndItsEndOnce) {
    AnimatorEvaluator animator(MakeController(kEvents));
    animator.Update(0.125f);
    animator.SetTrigger("Once");
    animator.Update(0.125f);
    EXPECT_EQ(animator.CurrentStateName(), "Once");
    EXPECT_EQ(Fired(animator), "OnceStart "); // in the update that entered it
    // After the entering update Once stands at 0, and each step adds 0.125 × 2 = 0.25 s of clip
    // time. The fourth step reaches 1 s and reports OnceEnd; the last two add nothing because the
    // clip does not loop.
    std::string timeline;
    for (int i = 0; i < 6; ++i) {
        animator.Update(0.125f); // speed 2: the 1 s clip ends after 0.5 s
        timeline += "|" + Fired(animator);
    }
    EXPECT_EQ(timeline, "||||OnceEnd ||");
}

TEST(AnimatorEvaluator, CrossFadeBlendsThePoses) {
    AnimatorEvaluator animator(MakeController(R"({
      "parameters": [ { "name": "B", "type": "bool" } ],
      "states": [
        { "name": "A", "clip": { "loop": true, "tracks": [
            { "path": "Arm", "property": "localPosition", "keys": [ { "time": 0, "value": [0, 0, 0] } ] },
            { "path": "Arm", "property": "localRotation", "keys": [ { "time": 0, "value": [0, 0, 0] } ] } ] } },
        { "name": "B", "clip": { "loop": true, "tracks": [
            { "path": "Arm", "property": "localPosition", "keys": [ { "time": 0, "value": [10, 0, 0] } ] },
            { "path": "Arm", "property": "localRotation", "keys": [ { "time": 0, "value": [0, 90, 0] } ] },
            { "path": "Leg", "property": "localScale", "keys": [ { "time": 0, "value": [2, 2, 2] } ] } ] } } ],
      "transitions": [ { "from": "A", "to": "B", "duration": 1, "conditions": [ { "parameter": "B" } ] } ] })"));
    // The reference is taken once and read after each update, so it shows the current pose
    // throughout. The five tracks share three slots: arm position is 0, arm rotation 1 and leg
    // scale 2, because both states animate the same two arm properties.
    const AnimationPose& pose = animator.Pose();
    ASSERT_EQ(pose.Size(), 3u);
    animator.Update(0.25f);
    EXPECT_EQ(pose.Value(0), Vec3(0.0f));
    EXPECT_FALSE(pose.IsWritten(2)); // A does not animate the leg
    animator.SetBool("B", true);
    // The update that starts the fade adds nothing to its progress. The next one brings the weight
    // of B to 0.25, so x is 10 × 0.25 = 2.5, and the one after it to 0.5, so x is 5.
    animator.Update(0.25f); // the fade starts
    EXPECT_TRUE(animator.IsInTransition());
    animator.Update(0.25f);
    EXPECT_NEAR(pose.Value(0).x, 2.5f, 1e-5f);
    animator.Update(0.25f);
    EXPECT_NEAR(pose.Value(0).x, 5.0f, 1e-5f);
    EXPECT_NEAR(pose.Value(1).y, 45.0f, 1e-3f); // rotations blend as rotations
    EXPECT_EQ(pose.Value(2), Vec3(2.0f));       // only B animates the leg: B's value
    // These two steps take the fade from 0.5 to its full 1 s. Only then does IsInTransition turn
    // false and B give the pose alone.
    animator.Update(0.25f);
    animator.Update(0.25f);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "B");
    EXPECT_NEAR(pose.Value(0).x, 10.0f, 1e-5f);
}

// Four calls are rejected, but only two names are involved, "Sped" and "Attack", so two warnings
// are expected: a repeated call and a second kind of mismatch on the same name stay quiet.
// LogCapture files every message that is not an error under warnings, so any other message would
// break this count as well.
TEST(AnimatorEvaluator, WrongParametersWarnOnceAndChangeNothing) {
    test::LogCapture log;
    AnimatorEvaluator animator(MakeController(kLocomotion));
    EXPECT_FALSE(animator.SetFloat("Sped", 1.0f));
    EXPECT_FALSE(animator.SetFloat("Sped", 1.0f));
    EXPECT_FALSE(animator.SetFloat("Attack", 1.0f)); // a bool
    EXPECT_FALSE(animator.SetTrigger("Attack"));
    EXPECT_EQ(log.warnings.size(), 2u); // one per name
    animator.Update(0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// Play reaches Jump although no trigger is set. Reset must restore both the state and the
// parameters: if Speed stayed at 1, the update after it would go from Idle to Run.
TEST(AnimatorEvaluator, ResetAndPlay) {
    AnimatorEvaluator animator(MakeController(kLocomotion));
    animator.SetFloat("Speed", 1.0f);
    animator.Update(0.02f);
    ASSERT_TRUE(animator.Play("Jump"));
    animator.Update(0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Jump");
    animator.Reset();
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.0f);
    animator.Update(0.02f);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

// An evaluator built without a controller accepts updates, rejects parameters by returning false,
// and shows -1 as its current state. The LogCapture keeps messages of these calls off the
// terminal.
TEST(AnimatorEvaluator, WithoutControllerNothingHappens) {
    test::LogCapture log;
    AnimatorEvaluator animator;
    animator.Update(0.1f);
    EXPECT_FALSE(animator.SetBool("Win", true));
    EXPECT_EQ(animator.CurrentState(), -1);
    EXPECT_TRUE(animator.Events().empty());
}

} // namespace
} // namespace rs

namespace rs {
namespace {

// The pace is the state's speed times the parameter. The clip is 1 s long, so clip seconds equal
// normalized time: 0.1 × 2 × 0.5 gives 0.1, and 0.1 × 2 × 2 adds 0.4 to make 0.5. With -1 the
// product is negative and counts as zero, so time does not run backwards.
TEST(AnimatorEvaluator, SpeedParameterScalesTheStatesPace) {
    AnimatorEvaluator animator(MakeController(R"({
      "parameters": [ { "name": "Speed", "type": "float", "default": 0.5 } ],
      "states": [ { "name": "Run", "clip": { "length": 1, "loop": true }, "speed": 2, "speedParameter": "Speed" } ] })"));
    animator.Update(0.0f);
    animator.Update(0.1f); // 0.1 s × 2 × 0.5
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.1f, 1e-5f);
    animator.SetFloat("Speed", 2.0f);
    animator.Update(0.1f); // + 0.1 s × 2 × 2
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.5f, 1e-5f);
    animator.SetFloat("Speed", -1.0f); // a negative pace stands still
    animator.Update(0.1f);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.5f, 1e-5f);
}

TEST(AnimatorEvaluator, SpeedParameterMustBeAFloatParameter) {
    test::LogCapture log;
    // The raw strings include their own quotes, so each can be spliced into the JSON as a string
    // value. "Missing" is not declared at all, while "Flag" is declared but as a bool.
    for (const char* parameter : {R"("Missing")", R"("Flag")"}) {
        const std::string text = std::string(R"({ "parameters": [ { "name": "Flag", "type": "bool" } ],
          "states": [ { "name": "Run", "speedParameter": )") +
                                 parameter + "} ] }";
        EXPECT_FALSE(AnimatorController::FromJson(json::parse(text), "test", nullptr).has_value()) << text;
    }
    // One error per rejected controller is expected. The assertion ends the test on a wrong count,
    // before errors[0] is read from a list that may be empty.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("speedParameter"), std::string::npos) << log.errors[0];
}

} // namespace
} // namespace rs
