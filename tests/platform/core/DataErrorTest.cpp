/*
 * Checks how mistakes in scene and template data are reported. One route runs SceneChecker over
 * the whole fixture folder, the other loads scenes through the engine and reads LastLoadErrors. In
 * both, a message is matched by the fragments it must contain, so wording may change while the
 * file, object or field stays named. The bindings test also fires a valid callback list and reads
 * what ran from the shared Journal.
 */
#include "RecordingComponent.h"
#include "TestEngine.h"
#include "platform/app/SceneChecker.h"
#include "platform/core/Assets.h"
#include "platform/core/Callbacks.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace rs::test {
namespace {

class DataErrorTest : public ::testing::Test {
protected:
    // Scenes name component types by string, so the types must be registered before a test loads
    // or checks one.
    void SetUp() override { RegisterTestTypes(); }
    // Member order matters: swap is built before t, so the engine starts with the fixtures as
    // asset root, and it is destroyed after t, so the normal root returns only once the engine is
    // gone.
    struct RootSwap {
        RootSwap() { Assets::SetRoot(std::string(RS_TEST_DIR) + "/fixtures"); }
        ~RootSwap() { Assets::SetRoot(RS_ASSETS_DIR); }
    } swap;
    TestEngine t;
};

// True when one single message holds all the fragments, in whatever order; fragments spread over
// two messages do not count.
bool HasError(const std::vector<std::string>& errors, std::initializer_list<const char*> fragments) {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return std::all_of(fragments.begin(), fragments.end(),
                           [&](const char* f) { return e.find(f) != std::string::npos; });
    });
}

TEST_F(DataErrorTest, CheckerReportsEveryErrorWithFileObjectAndField) {
    const auto errors = SceneChecker::CheckAll(t.engine());
    const char* file = "scenes/broken.json";
    EXPECT_TRUE(HasError(errors, {file, "\"Canvas/WinScreen\"", "\"Holder.value\"", "expected an integer"}));
    EXPECT_TRUE(HasError(
        errors, {file, "\"Manager\"", "\"Holder.target\"", "no object at path \"Canvas/LoseScreen\""}));
    EXPECT_TRUE(HasError(errors, {file, "\"Manager\"", "unknown component type \"NoSuchComponent\""}));
    EXPECT_TRUE(HasError(errors, {file, "\"Manager\"", "\"Recorder.colour\"", "unknown field"}));
    EXPECT_TRUE(HasError(errors, {file, "\"Bad\"", "unknown layer \"Nowhere\""}));
    EXPECT_TRUE(HasError(errors, {file, "\"Bad\"", "unknown tag \"Ghost\""}));
    EXPECT_TRUE(HasError(errors, {file, "\"Bad\"", "\"position\"", "[x, y, z]"}));
    EXPECT_TRUE(HasError(errors, {file, "\"Unit\"", "no component Holder on \"Unit/Gun\""}));
    EXPECT_TRUE(HasError(errors, {"templates/loop.json", "uses itself"}));
}

TEST_F(DataErrorTest, ABrokenSceneIsNotStartedAndTheEngineGoesOn) {
    EXPECT_FALSE(t.engine().LoadSceneNow(0));
    EXPECT_EQ(t.engine().ActiveSceneIndex(), -1);
    EXPECT_EQ(t.world().Roots().size(), 0u);
    // Two kinds of bad input: text cut off in the middle of the JSON, then well-formed JSON whose
    // "objects" is an object instead of an array.
    EXPECT_FALSE(t.LoadScene("{\"objects\": [ {\"name\": ", "cut.json"));
    EXPECT_FALSE(t.LoadScene(R"({"objects": {"name": "x"}})", "shape.json"));
    EXPECT_TRUE(HasError(t.engine().LastLoadErrors(), {"shape.json", "a scene is"}));
    EXPECT_FALSE(t.engine().LoadSceneNow(9));
    t.Frame(3); // and frames still run
}

TEST_F(DataErrorTest, BindingsAreCheckedAgainstTheRegistry) {
    struct Clicker : Component {
        Callbacks onClick;
        static void Register(TypeBuilder<Clicker>& type) { type.Field("onClick", &Clicker::onClick); }
    };
    TypeRegistry::Instance().Register<Clicker>("Clicker");
    EXPECT_FALSE(t.LoadScene(R"({"objects": [
        {"name": "R", "components": [{"type": "Recorder"}]},
        {"name": "Button", "components": [{"type": "Clicker", "onClick": [
            {"object": "R", "component": "Recorder", "operation": "Nope"},
            {"object": "R", "component": "Recorder", "operation": "Say", "argument": 5}]}]}]})"));
    EXPECT_TRUE(HasError(t.engine().LastLoadErrors(), {"Clicker.onClick", "has no operation \"Nope\""}));
    EXPECT_TRUE(HasError(t.engine().LastLoadErrors(), {"Clicker.onClick", "takes string"}));

    Journal().clear();
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "R", "components": [{"type": "Recorder", "label": "r"}]},
        {"name": "Button", "components": [{"type": "Clicker", "onClick": [
            {"object": "R", "component": "Recorder", "operation": "Ping"},
            {"object": "R", "component": "Recorder", "operation": "Say", "argument": "hi"},
            {"object": "R", "component": "Recorder", "operation": "Add"},
            {"object": "R", "component": "GameObject", "operation": "SetActive", "argument": false}]}]}]})"));
    // Loading has already journalled Awake and OnEnable; clearing leaves only what the callbacks
    // do.
    Journal().clear();
    // Ping takes no argument and Say uses the "hi" from its binding. Add has no argument in the
    // data, so it receives the 4 passed here. SetActive(false) runs last and yields r.OnDisable
    // within the same call.
    t.Get<Clicker>("Button")->onClick.Invoke(OperationArg{4});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r.Ping", "r.Say hi", "r.Add 4", "r.OnDisable"}));
    EXPECT_FALSE(t.Find("R")->activeSelf());
}

} // namespace
} // namespace rs::test
