// Level editing while the game runs: the overlay's scene writer and live reload of changed files,
// on a small assets folder of their own.

#include "TestEngine.h"
#include "platform/app/LiveReload.h"
#include "platform/app/SceneEditor.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace rs {
namespace {

namespace fs = std::filesystem;

const char* const kScene = R"({
 "objects": [
  {
   "name": "Crate",
   "position": [1, 0, 2],
   "components": [
    {
     "type": "BoxCollider",
     "size": [1, 1, 1]
    }
   ]
  },
  {
   "template": "templates/Thing.json",
   "name": "Thing",
   "components": [
    {
     "type": "AutoRotate",
     "degreesPerSecond": [0, 10, 0]
    }
   ]
  }
 ]
}
)";

const char* const kThing = R"({
 "name": "Thing",
 "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ],
 "children": [ { "name": "Part", "components": [ { "type": "SphereCollider", "radius": 0.5 } ] } ]
})";

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An assets folder with the real project settings, one scene in the build list and one template.
class LevelEditing : public ::testing::Test {
protected:
    void SetUp() override {
        previousRoot_ = Assets::Root();
        root_ = fs::temp_directory_path() /
                ("rs-level-editing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::copy_file(fs::path(previousRoot_) / "project.json", root_ / "project.json",
                      (fs::create_directories(root_), fs::copy_options::overwrite_existing));
        Write(root_ / "build.json", R"({"scenes": ["scenes/Edit.json"], "extraScenes": []})");
        Write(root_ / "scenes/Edit.json", kScene);
        Write(root_ / "templates/Thing.json", kThing);
        Assets::SetRoot(root_.string());
        RegisterPhysicsTypes();
        t_ = std::make_unique<test::TestEngine>();
        ASSERT_TRUE(t_->engine().LoadSceneNow(0));
    }
    void TearDown() override {
        t_.reset();
        Assets::SetRoot(previousRoot_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path ScenePath() const { return root_ / "scenes/Edit.json"; }

    std::string previousRoot_;
    fs::path root_;
    std::unique_ptr<test::TestEngine> t_;
};

const FieldInfo& FieldOf(const Component& c, const char* name) {
    return *c.Type()->FindField(name);
}

TEST_F(LevelEditing, SavingWritesOnlyTheEditedValuesWhereTheFileKeepsThem) {
    SceneEditor editor(t_->engine());
    GameObject* crate = t_->Find("Crate");
    GameObject* thing = t_->Find("Thing");
    ASSERT_TRUE(crate && thing);

    crate->transform().SetLocalPosition({3, 0, 4});
    editor.MarkEdited(*crate, "position");
    auto* box = crate->GetComponent<BoxCollider>();
    box->SetSize({2, 1, 1});
    editor.MarkEdited(*box, FieldOf(*box, "size"));
    // From the template: an override by type; the child's by "Part:SphereCollider".
    auto* thingBox = thing->GetComponent<BoxCollider>();
    thingBox->SetSize({4, 4, 4});
    editor.MarkEdited(*thingBox, FieldOf(*thingBox, "size"));
    auto* sphere = t_->Get<SphereCollider>("Thing/Part");
    sphere->SetRadius(1.5f);
    editor.MarkEdited(*sphere, FieldOf(*sphere, "radius"));
    // The template use's own extra component is written into its entry.
    Component* spin = detail::FindComponentByTypeName(*thing, "AutoRotate");
    ASSERT_NE(spin, nullptr);
    const FieldInfo& rate = FieldOf(*spin, "degreesPerSecond");
    LoadContext ctx;
    rate.read(*spin, nlohmann::json::array({0, 20, 0}), ctx);
    editor.MarkEdited(*spin, rate);
    // Made at run time: no place in the file.
    GameObject& loose = t_->world().CreateObject("Loose");
    loose.transform().SetLocalPosition({9, 9, 9});
    editor.MarkEdited(loose, "position");
    std::string error;
    ASSERT_NE(editor.AddFromTemplate("templates/Thing.json", {5, 0, 6}, error), nullptr) << error;
    EXPECT_EQ(editor.PendingEdits(), 7u);

    std::vector<std::string> skipped;
    ASSERT_TRUE(editor.Save(error, skipped)) << error;
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("Loose"), std::string::npos);
    EXPECT_EQ(editor.PendingEdits(), 0u);

    const std::string expected = R"({
 "objects": [
  {
   "name": "Crate",
   "position": [
    3.0,
    0.0,
    4.0
   ],
   "components": [
    {
     "type": "BoxCollider",
     "size": [
      2.0,
      1.0,
      1.0
     ]
    }
   ]
  },
  {
   "template": "templates/Thing.json",
   "name": "Thing",
   "components": [
    {
     "type": "AutoRotate",
     "degreesPerSecond": [
      0.0,
      20.0,
      0.0
     ]
    }
   ],
   "overrides": {
    "BoxCollider": {
     "size": [
      4.0,
      4.0,
      4.0
     ]
    },
    "Part:SphereCollider": {
     "radius": 1.5
    }
   }
  },
  {
   "template": "templates/Thing.json",
   "name": "Thing",
   "position": [
    5.0,
    0.0,
    6.0
   ]
  }
 ]
}
)";
    EXPECT_EQ(Read(ScenePath()), expected);

    // What was written loads back to the edited values.
    ASSERT_TRUE(t_->engine().LoadSceneNow(0));
    EXPECT_EQ(t_->Find("Crate")->transform().localPosition(), Vec3(3, 0, 4));
    EXPECT_EQ(t_->Get<SphereCollider>("Thing/Part")->radius(), 1.5f);
    EXPECT_EQ(t_->Find("Thing")->GetComponent<BoxCollider>()->size(), Vec3(4, 4, 4));
}

TEST_F(LevelEditing, ASavedFileIsTheProjectsFormatAndUneditedFilesKeepTheirBytes) {
    // The shipped levels are written by the same writer, so a save changes only what was edited.
    const std::string level = Read(fs::path(previousRoot_) / "scenes/Level_01.json");
    EXPECT_EQ(SceneEditor::Format(level), level);
    SceneEditor editor(t_->engine());
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(editor.Save(error, skipped)) << error;
    EXPECT_EQ(Read(ScenePath()), SceneEditor::Format(kScene));
}

// The file is read again for a save; edited by hand into another shape since the scene was loaded
// (the edited entries are no longer objects), it is refused with a message and left as it is.
TEST_F(LevelEditing, SavingIntoAFileEditedIntoAnotherShapeIsRefusedAndKeepsTheFile) {
    SceneEditor editor(t_->engine());
    GameObject* crate = t_->Find("Crate");
    GameObject* thing = t_->Find("Thing");
    ASSERT_TRUE(crate && thing);
    crate->transform().SetLocalPosition({3, 0, 4});
    editor.MarkEdited(*crate, "position");
    const std::string edited = R"({"objects": [5, {"template": "templates/Thing.json", "components": [7]}]})";
    Write(ScenePath(), edited);
    std::string error;
    std::vector<std::string> skipped;
    EXPECT_FALSE(editor.Save(error, skipped));
    EXPECT_NE(error.find("no longer matches the loaded scene"), std::string::npos) << error;
    EXPECT_EQ(Read(ScenePath()), edited);
}

TEST_F(LevelEditing, LiveReloadRestartsTheSceneOnAChangeAndKeepsItOnErrors) {
    auto watch = std::make_unique<LiveReload>(t_->engine(), 0.0f);
    LiveReload* live = watch.get();
    t_->engine().AddSystem(std::move(watch));
    t_->Frame(2);
    EXPECT_EQ(live->Reloads(), 0);

    // A valid change: the scene loads again with it.
    std::string scene = kScene;
    scene.replace(scene.find("[1, 0, 2]"), 9, "[7, 0, 2]");
    Write(ScenePath(), scene);
    t_->Frame(2);
    EXPECT_EQ(live->Reloads(), 1);
    EXPECT_TRUE(live->Errors().empty());
    EXPECT_EQ(t_->Find("Crate")->transform().localPosition(), Vec3(7, 0, 2));

    // A template change reaches the next copies.
    std::string thing = kThing;
    thing.replace(thing.find("0.5"), 3, "2.5");
    Write(root_ / "templates/Thing.json", thing);
    t_->Frame(2);
    EXPECT_EQ(live->Reloads(), 2);
    EXPECT_EQ(t_->Get<SphereCollider>("Thing/Part")->radius(), 2.5f);

    // A file with errors: the old scene keeps running, the errors are kept for the screen.
    GameObject* before = t_->Find("Crate");
    std::string broken = scene;
    broken.replace(broken.find("\"size\""), 6, "\"sise\"");
    Write(ScenePath(), broken);
    t_->Frame(2);
    EXPECT_EQ(live->Reloads(), 2);
    ASSERT_FALSE(live->Errors().empty());
    EXPECT_NE(live->Errors().front().find("sise"), std::string::npos) << live->Errors().front();
    EXPECT_EQ(t_->Find("Crate"), before);

    // Mended: it reloads and the errors are gone.
    Write(ScenePath(), scene + " ");
    t_->Frame(2);
    EXPECT_EQ(live->Reloads(), 3);
    EXPECT_TRUE(live->Errors().empty());
}

// A reload that fails its check leaves the asset caches as the running scene knew them: copies made
// after it still get the material as it was, not the half-edited file.
TEST_F(LevelEditing, AFailedReloadKeepsTheAssetsTheRunningSceneUses) {
    Write(root_ / "materials/paint.json", R"({ "color": "#FF0000" })");
    const auto before = RenderAssets::LoadMaterial("materials/paint.json");
    ASSERT_NE(before, nullptr);
    auto watch = std::make_unique<LiveReload>(t_->engine(), 0.0f);
    LiveReload* live = watch.get();
    t_->engine().AddSystem(std::move(watch));
    t_->Frame(2);

    Write(root_ / "materials/paint.json", R"({ "color": "#00FF00" })");
    std::string broken = kScene;
    broken.replace(broken.find("\"size\""), 6, "\"sise\"");
    Write(ScenePath(), broken);
    t_->Frame(2);
    ASSERT_FALSE(live->Errors().empty());
    EXPECT_EQ(RenderAssets::LoadMaterial("materials/paint.json"), before);

    // A good reload reads the material afresh.
    Write(ScenePath(), kScene);
    t_->Frame(2);
    EXPECT_TRUE(live->Errors().empty());
    const auto after = RenderAssets::LoadMaterial("materials/paint.json");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->color, Vec4(0, 1, 0, 1));
}

} // namespace
} // namespace rs
