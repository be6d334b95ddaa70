/*
 * Checks that object trees loaded from template files can be copied into a world. The tests load a
 * template through the engine's store, set values on it, instantiate it and compare the copy with
 * the template: registered fields carry over, references inside the tree point into the copy, and
 * unregistered state starts afresh. Others cover inactive copies, templates used by scenes, and
 * load errors.
 */
#include "RecordingComponent.h"
#include "TestEngine.h"
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

// Templates live in the test's own fixture folder, used as the assets folder.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // The journal is a static shared by the whole process, so entries of an earlier test would
        // still be in it.
        Journal().clear();
    }
    GameObject* LoadTemplate(const std::string& path) {
        LoadContext ctx;
        ctx.world = &t.world();
        ctx.templates = &t.engine().templates();
        GameObject* root = t.engine().templates().Load(path, ctx);
        // Replaces the errors of the load before, so a test reads only those of its latest call.
        errors = ctx.Errors();
        return root;
    }
    std::string savedRoot = Assets::Root();
    struct RootSwap {
        RootSwap() { Assets::SetRoot(std::string(RS_TEST_DIR) + "/fixtures"); }
        ~RootSwap() { Assets::SetRoot(RS_ASSETS_DIR); }
    } swap;
    // Declared after the swap on purpose: members are built in order and destroyed in reverse, so
    // the engine lives entirely while the fixture folder is the assets root.
    TestEngine t;
    std::vector<std::string> errors;
};

TEST_F(TemplateTest, CopyTakesSceneValuesRemapsInnerReferencesAndResetsRuntimeState) {
    GameObject* tpl = LoadTemplate("templates/unit.json");
    ASSERT_NE(tpl, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(tpl->IsTemplate());
    EXPECT_FALSE(tpl->activeInHierarchy());
    auto* holderTpl = tpl->GetComponent<Holder>();
    // This field is not registered, so the copy must start from the class's 0 and not from 99.
    holderTpl->runtimeCounter = 99;

    GameObject& outside = t.world().CreateObject("Outside");
    holderTpl->target = &outside; // a reference out of the tree stays as it is
    GameObject* copy = t.world().Instantiate(*tpl, {1, 2, 3}, math::Euler(0, 90, 0));
    auto* holder = copy->GetComponent<Holder>();
    EXPECT_EQ(holder->value, 7);
    EXPECT_EQ(holder->runtimeCounter, 0);
    // Awake saw 7 and not the class default of 1, so the fields were filled in before it ran.
    EXPECT_EQ(holder->valueSeenInAwake, 7);
    EXPECT_EQ(holder->target.Get(), &outside);
    ASSERT_TRUE(holder->recorder);
    // The copy's reference must lead to its own muzzle. One left pointing into the template would
    // reach an object that never wakes.
    EXPECT_EQ(&holder->recorder->gameObject(), &copy->transform().Find("Gun/Muzzle")->gameObject());
    ASSERT_EQ(holder->points.size(), 2u);
    EXPECT_EQ(holder->points[0].Get(), copy->transform().Find("Gun"));
    EXPECT_EQ(holder->points[1].Get(), &copy->transform());
    EXPECT_NEAR(copy->transform().position().y, 2.0f, 1e-5);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3);
    // The template itself never woke.
    EXPECT_EQ(holderTpl->valueSeenInAwake, -1);
}

TEST_F(TemplateTest, DeactivateCopyConfigureActivate) {
    GameObject* tpl = LoadTemplate("templates/unit.json");
    ASSERT_NE(tpl, nullptr);
    // A copy takes over the template's own active flag, so switching the template off for the call
    // gives a sleeping copy. It is switched on again so that later copies start active, as the
    // last line checks.
    tpl->SetActive(false);
    GameObject* copy = t.world().Instantiate(*tpl, {0, 0, 0}, math::kIdentity);
    tpl->SetActive(true);
    EXPECT_FALSE(copy->activeSelf());
    auto* holder = copy->GetComponent<Holder>();
    EXPECT_EQ(holder->valueSeenInAwake, -1); // creation waits for activation
    holder->value = 42;                      // configure
    copy->SetActive(true);
    EXPECT_EQ(holder->valueSeenInAwake, 42);
    EXPECT_TRUE(t.world().Instantiate(*tpl, {}, math::kIdentity)->activeSelf());
}

TEST_F(TemplateTest, SceneUsesTemplateWithOverridesAndNestedTemplate) {
    ASSERT_TRUE(t.LoadScene(R"({"objects": [
        {"name": "Target"},
        {"template": "templates/squad.json", "name": "Squad", "position": [5, 0, 0],
         "overrides": {"Unit:Holder": {"value": 3, "target": {"object": "Target"}}}}]})"))
        << (t.Errors().empty() ? "" : t.Errors().front());
    auto* holder = t.Get<Holder>("Squad/Unit");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->value, 3);
    EXPECT_EQ(holder->target.Get(), t.Find("Target"));
    // The overrides do not name this reference, so it must still have been remapped into the
    // squad's own unit.
    EXPECT_EQ(holder->recorder.Get(), t.Get<Recorder>("Squad/Unit/Gun/Muzzle"));
    EXPECT_NEAR(t.Find("Squad/Unit")->transform().position().x, 5.0f, 1e-5);
}

TEST_F(TemplateTest, TemplateErrorsAndCycles) {
    // A template that contains itself has to end in an error, not in endless loading.
    EXPECT_EQ(LoadTemplate("templates/loop.json"), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("uses itself"), std::string::npos) << errors.front();
    EXPECT_EQ(LoadTemplate("templates/missing.json"), nullptr);
    EXPECT_NE(errors.front().find("missing.json"), std::string::npos);
}

} // namespace
} // namespace rs::test
