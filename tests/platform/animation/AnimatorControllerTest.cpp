/*
 * Checks loading of animator controllers: the shipped assets, the resolving of names to indices,
 * and the refusal of bad data. The first two tests read real files, with the assets folder as the
 * base for clip paths. The last builds small JSON texts and passes a clip lookup that finds
 * nothing, so it depends on no files. Success is judged by the returned optional, and the reasons
 * for a refusal by the captured log.
 */
#include "platform/animation/AnimatorController.h"

#include "LogCapture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace rs {
namespace {

using nlohmann::json;

TEST(AnimatorController, EveryControllerAssetLoads) {
    const std::filesystem::path root = RS_ASSETS_DIR;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "controllers")) {
        // A new capture for each file keeps the errors of one controller from being blamed on the
        // next.
        test::LogCapture log;
        const auto controller = AnimatorController::LoadFile(entry.path().string(), root.string());
        EXPECT_TRUE(controller.has_value()) << entry.path();
        EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors[0]);
        ++count;
    }
    // An empty folder would skip the loop and pass without testing a single controller.
    EXPECT_GE(count, 1);
}

TEST(AnimatorController, ResolvesNamesAndSharesBindingsBetweenStates) {
    const auto controller =
        AnimatorController::LoadFile(RS_ASSETS_DIR "/controllers/fighter_knife.json", RS_ASSETS_DIR);
    ASSERT_TRUE(controller.has_value());
    // FindParameter gives an index into Parameters, or -1 for an unknown name as below, so a
    // result must be checked before it is used as an index.
    EXPECT_EQ(controller->Parameters()[controller->FindParameter("Attack")].type,
              AnimatorParameterType::Trigger);
    EXPECT_EQ(controller->FindParameter("Jump"), -1);
    EXPECT_EQ(controller->States()[controller->DefaultState()].name, "Idle");
    // One binding per animated (path, property), whichever states animate it: Idle and Run both
    // turn the legs, and share the bindings for them.
    std::map<std::pair<std::string, AnimatedProperty>, uint32_t> bindings;
    for (const AnimatorControllerState& state : controller->States()) {
        ASSERT_NE(state.clip, nullptr) << state.name;
        for (size_t i = 0; i < state.clip->Tracks().size(); ++i) {
            const ClipTrack& track = state.clip->Tracks()[i];
            // trackBindings runs parallel to the clip's tracks. emplace keeps an existing entry,
            // so the first state to animate a pair sets the expected binding and later states are
            // compared with it.
            const auto [it, added] =
                bindings.emplace(std::pair{track.path, track.property}, state.trackBindings[i]);
            EXPECT_EQ(it->second, state.trackBindings[i]) << state.name << " " << track.path;
        }
    }
    EXPECT_TRUE(bindings.count({"Model/LegL", AnimatedProperty::LocalRotation}));
    // The pose has exactly one slot per distinct pair; a track that got its own slot in a second
    // state would make it larger.
    EXPECT_EQ(controller->BindingPose().Size(), bindings.size());
}

TEST(AnimatorController, BadDataNamesTheField) {
    const char* states = R"("states": [ { "name": "A" }, { "name": "B" } ])";
    const char* params =
        R"("parameters": [ { "name": "On", "type": "bool" }, { "name": "X", "type": "float" } ])";
    struct Case {
        std::string text;
        const char* field;
    };
    // The shared states and params texts are valid, so each case has one fault. The transitions
    // with an unknown state carry an exitTime for this reason: without conditions or an exit time,
    // a transition is itself an error, as the A to B case shows. The mode "if" exists but does not
    // fit the float X, while "sometimes" is no mode at all.
    const Case cases[] = {
        {R"({ "states": [] })", "states"},
        {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "states[1].name"},
        {R"({ "states": [ { "name": "A", "speed": -1 } ] })", "states[0].speed"},
        {R"({ "states": [ { "name": "A", "clip": "clips/none.json" } ] })", "states[0].clip"},
        {R"({ "states": [ { "name": "A", "clip": 5 } ] })", "states[0].clip"},
        {std::string("{") + states + R"(, "defaultState": "C" })", "defaultState"},
        {R"({ "parameters": [ { "name": "P", "type": "vector" } ], "states": [ { "name": "A" } ] })",
         "parameters[0].type"},
        {std::string("{") + states + R"(, "transitions": [ { "from": "C", "to": "A", "exitTime": 1 } ] })",
         "transitions[0].from"},
        {std::string("{") + states + R"(, "transitions": [ { "from": "A", "to": "C", "exitTime": 1 } ] })",
         "transitions[0].to"},
        {std::string("{") + states + R"(, "transitions": [ { "from": "A", "to": "B" } ] })",
         "transitions[0]"},
        {std::string("{") + states + "," + params +
             R"(, "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "Y" } ] } ] })",
         "transitions[0].conditions[0].parameter"},
        {std::string("{") + states + "," + params +
             R"(, "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "X", "mode": "if" } ] } ] })",
         "transitions[0].conditions[0].mode"},
        {std::string("{") + states + "," + params +
             R"(, "transitions": [ { "from": "A", "to": "B", "conditions": [ { "parameter": "On", "mode": "sometimes" } ] } ] })",
         "transitions[0].conditions[0].mode"},
        {std::string("{") + states +
             R"(, "transitions": [ { "from": "A", "to": "B", "exitTime": "end" } ] })",
         "transitions[0].exitTime"},
    };
    // Finds no clip for any path, which makes the clips/none.json case fail without touching the
    // disk.
    auto noClips = [](const std::string&) { return std::shared_ptr<const AnimationClip>{}; };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(
            AnimatorController::FromJson(json::parse(c.text), "controllers/bad.json", noClips).has_value())
            << c.text;
        ASSERT_FALSE(log.errors.empty()) << c.text;
        EXPECT_NE(log.errors.back().find("controllers/bad.json"), std::string::npos) << log.errors.back();
        // The last message is the one tested, so earlier ones are allowed. The colon after the
        // field stops a longer path such as transitions[0].from from matching transitions[0].
        EXPECT_NE(log.errors.back().find(std::string(c.field) + ":"), std::string::npos) << log.errors.back();
    }
}

} // namespace
} // namespace rs
