#include "RecordingComponent.h"
#include "TestEngine.h"
#include "platform/app/CommandLine.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeBuilder.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

namespace rs::test {
namespace {

// The persistent, once-per-process controller pattern: the first copy publishes itself and
// survives scene loads; later copies remove their own object.
class Keeper : public Component {
public:
    static inline Ref<Keeper> instance;
    static inline int loadsRequested = 0;
    int requestScene = -1;
    void Awake() override {
        if (instance) {
            gameObject().world().Destroy(&gameObject());
            return;
        }
        instance = this;
        gameObject().world().DontDestroyOnLoad(gameObject());
    }
    void Update() override {
        if (requestScene >= 0 && instance == this) {
            SceneManager::LoadScene(requestScene);
            ++loadsRequested;
            requestScene = -1;
        }
    }
    static void Register(TypeBuilder<Keeper>& type) { type.Field("requestScene", &Keeper::requestScene); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Instance().Register<Keeper>("Keeper");
        RegisterTestTypes();
        Keeper::instance = nullptr;
        Keeper::loadsRequested = 0;
    }
    struct RootSwap {
        RootSwap() { Assets::SetRoot(std::string(RS_TEST_DIR) + "/fixtures/game"); }
        ~RootSwap() { Assets::SetRoot(RS_ASSETS_DIR); }
    } swap;
    TestEngine t;
};

TEST_F(SceneTest, PersistentObjectsSurviveAndDuplicatesRemoveThemselves) {
    ASSERT_EQ(t.engine().SceneCount(), 2); // the extra scene is not counted
    ASSERT_TRUE(t.engine().LoadSceneNow(0));
    Ref<Keeper> first = Keeper::instance;
    ASSERT_TRUE(first);
    std::vector<int> unloaded;
    t.engine().sceneUnloaded().Subscribe([&](int index) { unloaded.push_back(index); });

    SceneManager::LoadScene("Level_01");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0); // at the end of the frame, not now
    t.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level_01");
    EXPECT_EQ(unloaded, (std::vector<int>{0}));
    EXPECT_EQ(t.world().Find("Grid"), nullptr); // scene 0's own object is gone
    EXPECT_NE(t.world().Find("LevelThing"), nullptr);
    EXPECT_EQ(Keeper::instance, first);

    SceneManager::LoadScene(0);
    t.Frame();
    t.Frame();
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(t.world().FindObjectsOfType<Keeper>().size(), 1u);
    EXPECT_NE(t.world().Find("Grid"), nullptr);
}

TEST_F(SceneTest, CommandLineSceneWinsOverTheGamesOwnRequestInTheFirstFrame) {
    t.Frame(0);
    CommandLine options;
    options.headless = true;
    options.frames = 3;
    options.scene = "Sandbox";
    ASSERT_EQ(HeadlessRunner::Run(t.engine(), options), 0);
    // Scene 0's Keeper asks for Level_01 in frame 0; the command line's Sandbox wins.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Sandbox");
    EXPECT_EQ(Keeper::loadsRequested, 1);
    EXPECT_EQ(HeadlessRunner::ResolveScene(t.engine(), "7"), -1);
    EXPECT_EQ(HeadlessRunner::ResolveScene(t.engine(), "Nowhere"), -1);
}

} // namespace
} // namespace rs::test
